/*
 * Adds obj_rates to the shared type registry under its text name.
 */
#include "state/state_types.h"

#include "platform/reflect/type_registry.h"
#include "state/obj_rates.h"

namespace sb {

void registerStateTypes() {
    auto& r = TypeRegistry::instance();
    r.add<obj_rates>("obj_rates");
}

}  // namespace sb
