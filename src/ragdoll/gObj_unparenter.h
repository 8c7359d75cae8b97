#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Lets its entity go from its parent when created, keeping where it stands: a piece of a
// composite template (or a figure held by a thrower) then lives on its own.
class gObj_unparenter : public Component {
public:
    static void reflect(TypeBuilder<gObj_unparenter>&) {}
    void start() override;
};

}  // namespace sb
