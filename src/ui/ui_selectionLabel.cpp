/*
 * Composes the label anew each frame from the spawner, the menu buttons and the grab tool, keeping
 * nothing between frames. One armed entry gives the main title, and armed refinements and the grab
 * tool are appended to it.
 */
#include "ui/ui_selectionLabel.h"

#include <vector>

#include "interaction/itemSpawner_v2.h"
#include "interaction/tool_grab.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "ui/lg_textTable.h"
#include "ui/ui_itemButton.h"

namespace sb {

namespace {
constexpr int kRagdollAction = 2;
}

void ui_selectionLabel::reflect(TypeBuilder<ui_selectionLabel>& t) {
    using T = ui_selectionLabel;
    t.field("prefix", &T::prefix)
        .field("nothingText", &T::nothingText)
        .field("viewText", &T::viewText)
        .field("grabTitle", &T::grabTitle);
}

void ui_selectionLabel::lateUpdate() {
    auto* text = getComponent<Text>();
    if (!text) return;
    const itemSpawner_v2* tool = findSpawner(world());
    World& w = world();
    if (!tool || !tool->isActiveAndEnabled()) {
        text->setText(lg_textTable::localized(w, viewText));
        return;
    }
    std::string main;
    std::string refinements;
    for (Component* c : world().componentsOfType(typeInfoOf<ui_itemButton>())) {
        const auto* b = static_cast<const ui_itemButton*>(c);
        // Entries without a title are skipped, as they would leave a bare separator in the line.
        if (b->isDestroyed() || b->title.empty() || !b->isArmed()) continue;
        if (!b->refinesOnly()) {
            // The first armed main entry found wins; later ones are ignored.
            if (main.empty()) main = lg_textTable::localized(w, b->title);
        } else if (b->ragdollMatID < 0 || tool->ActionID == kRagdollAction) {
            refinements += " · " + lg_textTable::localized(w, b->title);
        }
    }
    // The grab tool works beside the armed entry: a hold grabs, a tap still does the rest.
    for (Component* c : world().componentsOfType(typeInfoOf<tool_grab>()))
        if (!c->isDestroyed() && static_cast<const tool_grab*>(c)->armed) {
            refinements += " · " + lg_textTable::localized(w, grabTitle);
            break;
        }
    // An armed "Ball" with the grab tool gives "Selected: Ball · Grab". Without a main entry the
    // refinements are dropped.
    text->setText(main.empty() ? lg_textTable::localized(w, nothingText)
                               : lg_textTable::localized(w, prefix) + main + refinements);
}

}  // namespace sb
