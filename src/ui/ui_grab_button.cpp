#include "ui/ui_grab_button.h"

#include "interaction/grab_tool.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace sb {

void ui_grab_button::reflect(TypeBuilder<ui_grab_button>& t) {
    using T = ui_grab_button;
    t.field("tool", &T::tool)
        .field("hint", &T::hint)
        .field("hintSeconds", &T::hintSeconds, 0.0f, 60.0f)
        .field("hintShown", &T::hintShown)
        .field("normalColor", &T::normalColor)
        .field("selectedColor", &T::selectedColor)
        .operation("Choose", &T::Choose);
}

// Entries on pages never shown yet have not run a frame: the tool is looked up when needed.
grab_tool* ui_grab_button::findTool() const {
    if (tool) return tool.get();
    for (Component* c : world().componentsOfType(typeInfoOf<grab_tool>()))
        if (!c->isDestroyed()) return static_cast<grab_tool*>(c);
    return nullptr;
}

void ui_grab_button::Choose() {
    grab_tool* g = findTool();
    if (!g) return;
    g->Toggle();
    if (g->armed && !hintShown) {
        hintShown = true;
        // Shown once and for good: it goes when its time is up, even with the menu closed.
        if (Entity* h = hint.get()) {
            h->setActive(true);
            world().destroy(h, hintSeconds);
        }
    }
}

bool ui_grab_button::isArmed() const {
    const grab_tool* g = findTool();
    return g && g->armed;
}

void ui_grab_button::lateUpdate() {
    if (auto* image = getComponent<Image>()) image->color = isArmed() ? selectedColor : normalColor;
}

}  // namespace sb
