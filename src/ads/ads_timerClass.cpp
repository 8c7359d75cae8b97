/*
 * Counts TimeWork down by the frame time in update and invokes OnTimerEnded once it is used up.
 * start takes the first length according to the run-wide state in global_adsLimiter, StartTimer
 * sets a new one later, and countTime switches the counting on and off without touching the time
 * left.
 */
#include "ads/ads_timerClass.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text_form.h"
#include "platform/scene/world.h"
#include "state/global_adsLimiter.h"

namespace sb {

void ads_timerClass::reflect(TypeBuilder<ads_timerClass>& t) {
    t.field("countTime", &ads_timerClass::countTime)
        .field("StartTime", &ads_timerClass::StartTime)
        .field("OnTimerEnded", &ads_timerClass::OnTimerEnded)
        .field("useRandStartTime", &ads_timerClass::useRandStartTime)
        .field("RandMinTime", &ads_timerClass::RandMinTime)
        .field("RandMaxTime", &ads_timerClass::RandMaxTime)
        .field("StartTime_cold", &ads_timerClass::StartTime_cold)
        .operation("StartTimer", &ads_timerClass::StartTimer)
        .operation("StopTimer", &ads_timerClass::StopTimer)
        .operation("ResumeTimer", &ads_timerClass::ResumeTimer);
}

void ads_timerClass::start() {
    if (global_adsLimiter::adsCountSummary < 1) return;
    if (global_adsLimiter::firstPass)
        TimeWork = useRandStartTime ? Random::range(RandMinTime, RandMaxTime) : StartTime;
    else
        TimeWork = StartTime_cold;
}

void ads_timerClass::update() {
    if (!countTime) return;
    // The frame that uses up the time only subtracts, and the callbacks run on the next update:
    // 0.010 left less a step of 0.016 gives -0.006, which fires one frame later.
    if (TimeWork > 0.0f) {
        TimeWork -= world().time().deltaTime();
        return;
    }
    // Cleared before the callbacks run, so that a StartTimer called from one of them stays in
    // force.
    countTime = false;
    OnTimerEnded.invoke();
}

void ads_timerClass::StartTimer(float TimeVal) {
    countTime = true;
    TimeWork = TimeVal;
    Log::info("Время таймера: " + toText(TimeVal));
}

}  // namespace sb
