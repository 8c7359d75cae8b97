/*
 * Shows a loader's progress as a bar and a whole percentage, worked out afresh on enabling and on
 * each update.
 */
#include "ui/ui_loadProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sb {

void ui_loadProgress::reflect(TypeBuilder<ui_loadProgress>& t) {
    t.field("loader", &ui_loadProgress::loader)
        .field("fill", &ui_loadProgress::fill)
        .field("percentLabel", &ui_loadProgress::percentLabel);
}

void ui_loadProgress::show() {
    Loader_map* l = loader.get();
    // Without a loader the bar stands at zero; a progress of 0.456 stretches it to 0.456 and
    // writes "46%".
    float p = std::clamp(l ? l->progress() : 0.0f, 0.0f, 1.0f);
    if (RectTransform* f = fill.get()) f->anchorMax.x = p;
    if (Text* t = percentLabel.get())
        t->setText(std::to_string(static_cast<int>(std::lround(p * 100.0f))) + "%");
}

}  // namespace sb
