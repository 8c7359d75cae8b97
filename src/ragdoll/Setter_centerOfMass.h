#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class RigidBody;

// Moves the centre of mass of the body on its entity to a marker entity (a child of it):
// a figure standing on a low centre of mass does not topple at the slightest touch.
class Setter_centerOfMass : public Component {
public:
    Ref<RigidBody> rb;
    Ref<Entity> gObj_point_centerOfMass;
    Vector3 centerOfMass;
    bool setNewCenterOfMass = true;

    static void reflect(TypeBuilder<Setter_centerOfMass>& t);
    void start() override;
};

}  // namespace sb
