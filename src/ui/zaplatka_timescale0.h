#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/routine.h"

namespace sb {

// Sets the time scale back to 1 a little while after a scene starts, in case something
// entered the scene with game time stopped. The wait counts game time.
class zaplatka_timescale0 : public Component {
public:
    float TimeBeforeTimeFix = 2.0f;

    static void reflect(TypeBuilder<zaplatka_timescale0>& t);
    void start() override;

private:
    Routine startFix();
};

}  // namespace sb
