#include "ui/ui_hudToggle.h"

#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace sb {

void ui_hudToggle::reflect(TypeBuilder<ui_hudToggle>& t) {
    t.field("tag", &ui_hudToggle::tag).operation("Toggle", &ui_hudToggle::Toggle);
}

void ui_hudToggle::Toggle() {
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
