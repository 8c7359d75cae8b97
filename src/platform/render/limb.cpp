/*
 * Names the limb's shape, size and offset for reflection.
 */
#include "platform/render/limb.h"

namespace sb {

void Limb::reflect(TypeBuilder<Limb>& t) {
    t.field("shape", &Limb::shape).field("size", &Limb::size).field("offset", &Limb::offset);
}

}  // namespace sb
