#pragma once

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace sb {

// A flat rectangle, or a sprite stretched over the element, tinted by `color`.
class Image : public Graphic {
public:
    Asset<Sprite> sprite;

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace sb
