// Text fields for scene files.
#include "engine/ui/Text.h"

namespace bm {

void Text::declareFields(Fields<Text>& f) {
  f.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("raycastTarget", &Text::raycastTarget);
}

}  // namespace bm
