#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// On a two-stage bomb that is thrown: a thrown bomb comes in at the throw's speed and would
// hop and slide for metres before its timer frees the parts. Its first hard landing (a hit
// faster than `landingSpeed`, or a physics step that takes a fifth of such a speed or more
// away: at a throw's speed the body has hit the ground a step before the contact is
// reported) takes the speed out of it, so it stays about where it came down, and brings the
// bomb_Exp02's stage two to at most `openAfter` seconds away. A bomb that is put down, not
// thrown, never lands that hard and keeps its own timer.
class bomb_landingStop : public Component {
public:
    float landingSpeed = 15.0f;
    float keepSpeed = 0.0f;  // share of its speed and spin the bomb keeps
    float openAfter = 0.5f;

    static void reflect(TypeBuilder<bomb_landingStop>& t);
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void dumpState(nlohmann::json& out) const override;

private:
    void land();
    bool landed_ = false;
    float lastSpeed_ = 0.0f;
};

}  // namespace sb
