/*
 * Detaches a list of entities at start, keeping their world places; empty references are passed
 * over.
 */
#include "ragdoll/struct_Unparenter.h"

#include "platform/scene/entity.h"

namespace sb {

void struct_Unparenter::reflect(TypeBuilder<struct_Unparenter>& t) {
    t.field("childs", &struct_Unparenter::childs);
}

void struct_Unparenter::start() {
    for (auto& c : childs)
        if (Entity* e = c.get()) e->setParent(nullptr, true);
}

}  // namespace sb
