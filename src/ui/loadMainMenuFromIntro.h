#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// The intro's timer: loads the main menu once `timerVal` seconds of game time have passed.
class loadMainMenuFromIntro : public Component {
public:
    float timerVal = 10.0f;

    static void reflect(TypeBuilder<loadMainMenuFromIntro>& t);
    void update() override;
};

}  // namespace sb
