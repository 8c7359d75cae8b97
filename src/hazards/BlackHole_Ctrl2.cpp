/*
 * Exposes the black hole link to reflection and has no behaviour beyond that.
 */
#include "hazards/BlackHole_Ctrl2.h"

#include "hazards/BlackHole.h"

namespace sb {

void BlackHole_Ctrl2::reflect(TypeBuilder<BlackHole_Ctrl2>& b) {
    b.field("BH", &BlackHole_Ctrl2::BH);
}

}  // namespace sb
