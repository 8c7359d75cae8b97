#pragma once

#include "platform/reflect/type_registry.h"

namespace sb {

// The intro's clock: once `timerVal` seconds of game time have run out, the main menu
// (scene 1) is loaded.
class loadMainMenuFromIntro : public Component {
public:
    float timerVal = 10.0f;

    static void reflect(TypeBuilder<loadMainMenuFromIntro>& t);
    void update() override;
};

}  // namespace sb
