#pragma once

#include <string>

#include "platform/reflect/type_builder.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace sb {

// A text label: DejaVu Sans, `fontSize` in reference units, wrapped at word breaks inside
// the element when `wrap` is set, placed by `alignment`. A `backing` with some alpha draws a
// plate that hugs the letters, so a label over the scene reads on bright ground too.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    Color backing{0.0f, 0.0f, 0.0f, 0.0f};

    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }
    static void reflect(TypeBuilder<Text>& t);
    void setText(std::string value) { text = std::move(value); }
};

// Where the letters of a laid-out text are; empty when it has none.
Rect inkOf(const TextLayout& lay);
// The backing plate behind those letters at that pixel size: the ink with a margin.
Rect plateOf(const TextLayout& lay, float pixelSize);

}  // namespace sb
