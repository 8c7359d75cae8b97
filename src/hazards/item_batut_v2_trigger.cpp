/*
 * Forwards the entity of each entering collider to the linked trampoline, which decides whether it
 * bounces. Without a link it only logs a warning.
 */
#include "hazards/item_batut_v2_trigger.h"

#include "hazards/item_batut_v2.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"

namespace sb {

void item_batut_v2_trigger::reflect(TypeBuilder<item_batut_v2_trigger>& b) {
    b.field("batut", &item_batut_v2_trigger::batut);
}

void item_batut_v2_trigger::onTriggerEnter(Collider& other) {
    if (item_batut_v2* trampoline = batut.get())
        trampoline->PongObject(other.entity());
    else
        Log::warning("item_batut_v2_trigger " + entity().name() + ": no trampoline is set");
}

}  // namespace sb
