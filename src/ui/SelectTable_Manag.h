#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Marks the selection table's root in the scene; it has no fields and no behaviour.
class SelectTable_Manag : public Component {};

}  // namespace sb
