/*
 * Writes the selection line in lateUpdate() by asking the spawner, the item buttons and the grab
 * tool for their current state. The text starts from one armed main entry, followed by whatever
 * refines it; a missing or disabled spawner ends the work early with the view text.
 */
#include "ui/ui_selection_label.h"

#include <vector>

#include "interaction/grab_tool.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "ui/lg_textTable.h"
#include "ui/ui_item_button.h"

namespace sb {

namespace {
constexpr int kRagdollAction = 2;
}

void ui_selection_label::reflect(TypeBuilder<ui_selection_label>& t) {
    using T = ui_selection_label;
    t.field("prefix", &T::prefix)
        .field("nothingText", &T::nothingText)
        .field("viewText", &T::viewText)
        .field("grabTitle", &T::grabTitle);
}

void ui_selection_label::lateUpdate() {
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
    for (Component* c : world().componentsOfType(typeInfoOf<ui_item_button>())) {
        const auto* b = static_cast<const ui_item_button*>(c);
        if (b->isDestroyed() || b->title.empty() || !b->isArmed()) continue;
        if (!b->refinesOnly()) {
            // Keeps the first armed main title, so the line names one action even if several
            // buttons report being armed.
            if (main.empty()) main = lg_textTable::localized(w, b->title);
        } else if (b->ragdollMatID < 0 || tool->ActionID == kRagdollAction) {
            refinements += " · " + lg_textTable::localized(w, b->title);
        }
    }
    // The grab tool works beside the armed entry: a hold grabs, a tap still does the rest.
    for (Component* c : world().componentsOfType(typeInfoOf<grab_tool>()))
        if (!c->isDestroyed() && static_cast<const grab_tool*>(c)->armed) {
            refinements += " · " + lg_textTable::localized(w, grabTitle);
            break;
        }
    // The prompt replaces the whole line when no main entry is armed, even if refinements were
    // collected.
    text->setText(main.empty() ? lg_textTable::localized(w, nothingText)
                               : lg_textTable::localized(w, prefix) + main + refinements);
}

}  // namespace sb
