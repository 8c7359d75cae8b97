#pragma once

#include <string>

#include "platform/reflect/type_builder.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace sb {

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

}  // namespace sb
