#include "platform/ui/text.h"

namespace sb {

void Text::reflect(TypeBuilder<Text>& t) {
    t.field<Color>("color", &Text::color)
        .field<bool>("raycastTarget", &Text::raycastTarget)
        .field<bool>("blocksScene", &Text::blocksScene)
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .operation("setText", &Text::setText);
}

}  // namespace sb
