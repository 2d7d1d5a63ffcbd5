// Where a block of text sits in its rectangle: a drawing notion, shared by the UI's Text
// and by everything that draws text through a RenderContext.
#pragma once
#include "engine/core/Fields.h"

namespace bm {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
  static constexpr const char* names[] = {"upperLeft",  "upperCenter",  "upperRight",
                                          "middleLeft", "middleCenter", "middleRight",
                                          "lowerLeft",  "lowerCenter",  "lowerRight"};
};

}  // namespace bm
