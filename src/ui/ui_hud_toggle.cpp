#include "ui/ui_hud_toggle.h"

#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace sb {

void ui_hud_toggle::reflect(TypeBuilder<ui_hud_toggle>& t) {
    t.field("tag", &ui_hud_toggle::tag).operation("Toggle", &ui_hud_toggle::Toggle);
}

void ui_hud_toggle::Toggle() {
    if (!hidden_) {
        // Only what is shown now: a folded panel stays folded when the HUD comes back.
        hiddenParts_.clear();
        for (Entity* e : world().scene().findAllWithTag(tag)) {
            hiddenParts_.emplace_back(e);
            e->setActive(false);
        }
        hidden_ = true;
        return;
    }
    for (const Ref<Entity>& r : hiddenParts_)
        if (Entity* e = r.get()) e->setActive(true);
    hiddenParts_.clear();
    hidden_ = false;
}

}  // namespace sb
