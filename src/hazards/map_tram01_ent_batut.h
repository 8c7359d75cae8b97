#pragma once

#include "hazards/batut_pong.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class obj_rates;

// A trampoline built into a map: its own entity is the reference point, and its kick has a
// lower bound of its own. Otherwise it bounces like the second generation.
class map_tram01_ent_batut : public Component {
public:
    float noiseX = 0.5f;
    float noiseZ = 0.5f;
    float pongPowerMax = 3.0f;
    float pongPowerMin = 1.5f;

    static void reflect(TypeBuilder<map_tram01_ent_batut>& b);

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void PongObject(Entity& g);
    void pong(Entity& victim, const batut::Tilt& tilt, const obj_rates& traits);

private:
    Ref<Entity> pointOfPong;
};

}  // namespace sb
