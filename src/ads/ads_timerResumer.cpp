/*
 * Prepares up to three countdown lengths in start and hands one of them to the ads_timerClass on
 * each ResetTimer, chosen by the number of calls before it. A random length is drawn once in
 * start, so the attempts that share it all get the same value.
 */
#include "ads/ads_timerResumer.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace sb {

namespace {

float prepare(bool use, bool isConst, float constVal, float lo, float hi) {
    // An unused time becomes 0 and draws no random number.
    if (!use) return 0.0f;
    return isConst ? constVal : Random::range(lo, hi);
}

}  // namespace

void ads_timerResumer::reflect(TypeBuilder<ads_timerResumer>& t) {
    using T = ads_timerResumer;
    t.field("Use1", &T::Use1)
        .field("Use2", &T::Use2)
        .field("Use3", &T::Use3)
        .field("Use1_const", &T::Use1_const)
        .field("Use2_const", &T::Use2_const)
        .field("Use3_const", &T::Use3_const)
        .field("Use1_const_val", &T::Use1_const_val)
        .field("Use2_const_val", &T::Use2_const_val)
        .field("Use3_const_val", &T::Use3_const_val)
        .field("Use1_min", &T::Use1_min)
        .field("Use1_max", &T::Use1_max)
        .field("Use2_min", &T::Use2_min)
        .field("Use2_max", &T::Use2_max)
        .field("Use3_min", &T::Use3_min)
        .field("Use3_max", &T::Use3_max)
        .field("adsTimer", &T::adsTimer)
        .operation("ResetTimer", &T::ResetTimer);
}

void ads_timerResumer::start() {
    result_timer1 = prepare(Use1, Use1_const, Use1_const_val, Use1_min, Use1_max);
    result_timer2 = prepare(Use2, Use2_const, Use2_const_val, Use2_min, Use2_max);
    result_timer3 = prepare(Use3, Use3_const, Use3_const_val, Use3_min, Use3_max);
}

void ads_timerResumer::ResetTimer() {
    const int n = popitka_current;
    // Time 1 is the last fallback even when Use1 is off; it is then 0, and the countdown ends on
    // the timer's next update.
    float time = result_timer1;
    if (n == 1 && Use2) {
        time = result_timer2;
    } else if (n >= 2 || n < 0) {
        // With Use2 on and Use3 off, successive calls take time 1, time 2, time 2 and so on; with
        // both off they stay on time 1.
        if (Use3)
            time = result_timer3;
        else if (Use2)
            time = result_timer2;
    }
    if (ads_timerClass* timer = adsTimer.get())
        timer->StartTimer(time);
    else
        Log::warning("ads_timerResumer: no adsTimer is set");
    std::string line = "Номер попытки: " + std::to_string(n);
    // The logged number counts from 0, so the third attempt reads 2 and the added text begins with
    // the fourth, at 3.
    if (n < 0 || n > 2) line += " Это после трех попыток следующее. ";
    Log::info(line);
    // An attempt counts even when no timer was there to start.
    ++popitka_current;
}

}  // namespace sb
