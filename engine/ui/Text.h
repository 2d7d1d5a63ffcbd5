// A line (or a few lines) of text on the UI, drawn with the game's round, child-friendly font.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/TextAnchor.h"

namespace bm {

class Text : public Component {
 public:
  std::string text;
  float fontSize = 36;  // canvas units (scaled with the canvas)
  Color color{0.15f, 0.1f, 0.2f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;  // wraps at the rectangle's width
  bool raycastTarget = false;

  static void declareFields(Fields<Text>& f);
};

}  // namespace bm
