/*
 * Registers an image's fields by name, including the three it inherits from Graphic.
 */
#include "platform/ui/image.h"

namespace sb {

void Image::reflect(TypeBuilder<Image>& t) {
    t.field<Color>("color", &Image::color)
        .field<bool>("raycastTarget", &Image::raycastTarget)
        .field<bool>("blocksScene", &Image::blocksScene)
        .field("sprite", &Image::sprite);
}

}  // namespace sb
