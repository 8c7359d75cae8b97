#pragma once

#include "hazards/batut_pong.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class obj_rates;

// The second trampoline: its trigger volume sits on another entity (an
// item_batut_v2_trigger) that hands it what enters. Reads the traits with root fallback,
// scales the kick by them and may push another body of the object instead.
class item_batut_v2 : public Component {
public:
    Ref<Entity> pointOfPong;
    float noiseX = 0.5f;
    float noiseZ = 0.5f;
    float pongPowerMax = 3.0f;

    static void reflect(TypeBuilder<item_batut_v2>& b);

    void PongObject(Entity& g);
    void pong(Entity& victim, const batut::Tilt& tilt, const obj_rates& traits);
};

}  // namespace sb
