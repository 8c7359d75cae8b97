#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// The pause button: stops game time (physics, countdowns, game-time waits) and resumes it.
class pauseGame : public Component {
public:
    static void reflect(TypeBuilder<pauseGame>& t);
    // true stops game time, false lets it run at normal speed again.
    void PauseG(bool isP);
};

}  // namespace sb
