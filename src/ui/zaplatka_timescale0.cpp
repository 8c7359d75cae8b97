/*
 * Starts a routine that waits TimeBeforeTimeFix seconds and then sets the time scale to 1.
 */
#include "ui/zaplatka_timescale0.h"

#include "platform/core/log.h"
#include "platform/scene/time.h"

namespace sb {

void zaplatka_timescale0::reflect(TypeBuilder<zaplatka_timescale0>& t) {
    t.field("TimeBeforeTimeFix", &zaplatka_timescale0::TimeBeforeTimeFix);
}

void zaplatka_timescale0::start() {
    startRoutine(startFix());
    Log::info("СТАРТОВАЛ ФИКС ВО ВРЕМЕНИ");
}

Routine zaplatka_timescale0::startFix() {
    co_await WaitSeconds{TimeBeforeTimeFix};
    // Overwrites whatever scale is set by then, once per start().
    Time::setTimeScale(1.0f);
}

}  // namespace sb
