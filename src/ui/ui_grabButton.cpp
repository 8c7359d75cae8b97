#include "ui/ui_grabButton.h"

#include "interaction/tool_grab.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace sb {

void ui_grabButton::reflect(TypeBuilder<ui_grabButton>& t) {
    using T = ui_grabButton;
    t.field("tool", &T::tool)
        .field("hint", &T::hint)
        .field("hintSeconds", &T::hintSeconds, 0.0f, 60.0f)
        .field("hintShown", &T::hintShown)
        .field("normalColor", &T::normalColor)
        .field("selectedColor", &T::selectedColor)
        .operation("Choose", &T::Choose);
}

// Entries on pages never shown yet have not run a frame: the tool is looked up when needed.
tool_grab* ui_grabButton::findTool() const {
    if (tool) return tool.get();
    for (Component* c : world().componentsOfType(typeInfoOf<tool_grab>()))
        if (!c->isDestroyed()) return static_cast<tool_grab*>(c);
    return nullptr;
}

void ui_grabButton::Choose() {
    tool_grab* g = findTool();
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

bool ui_grabButton::isArmed() const {
    const tool_grab* g = findTool();
    return g && g->armed;
}

void ui_grabButton::lateUpdate() {
    if (auto* image = getComponent<Image>()) image->color = isArmed() ? selectedColor : normalColor;
}

}  // namespace sb
