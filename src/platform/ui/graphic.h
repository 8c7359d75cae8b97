#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/asset.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/font.h"

namespace sb {

// A picture under assets/ (PNG), decoded to RGBA with rows from the top.
struct Sprite {
    static constexpr const char* kAssetKind = "sprite";
    std::string path;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Something a UI element draws. Pointer presses hit only graphics that are raycast
// targets, and hit them whatever their colour (an invisible touch area is a clear Image).
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

// A flat rectangle, or a sprite stretched over the element, tinted by `color`.
class Image : public Graphic {
public:
    Asset<Sprite> sprite;

    static void reflect(TypeBuilder<Image>& t);
};

// A text label: DejaVu Sans, `fontSize` in reference units, wrapped at word breaks inside
// the element when `wrap` is set, placed by `alignment`.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;

    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }
    static void reflect(TypeBuilder<Text>& t);
    void setText(std::string value) { text = std::move(value); }
};

void registerSpriteLoader();

}  // namespace sb
