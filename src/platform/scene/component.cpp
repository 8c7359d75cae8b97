/*
 * Ties a component to its entity and world. The accessors follow entity_ unchecked and need an
 * attached component, while setEnabled and the routine calls accept a detached one.
 */
#include "platform/scene/component.h"

#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace sb {

Component::~Component() = default;

Transform& Component::transform() const {
    return entity_->transform();
}
World& Component::world() const {
    return entity_->world();
}
Scene& Component::scene() const {
    return entity_->scene();
}

Component* Component::firstOnEntity(bool (*matches)(Component*)) const {
    return entity_ ? findComponentOfType(entity_, matches) : nullptr;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive entity only the flag changes here.
    if (entity_ && entity_->activeInHierarchy()) world().syncComponent(*this);
}

void Component::startRoutine(Routine routine) {
    if (routine.done()) return;
    if (!entity_ || !entity_->activeInHierarchy() || destroyMarked_) return;
    // Released only after the checks, so a refused routine still belongs to the parameter.
    world().addRoutine(*this, routine.release());
}

void Component::stopAllRoutines() {
    if (entity_) world().stopRoutines(*this);
}

}  // namespace sb
