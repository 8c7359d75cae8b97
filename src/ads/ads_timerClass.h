#pragma once

#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A countdown on game time that fires a callback list once when it runs out; scenes hang the
// showing of an interstitial on it. Armed on its creation step only while the interstitial
// budget lasts, with a longer time once the first interstitial has been closed.
class ads_timerClass : public Component {
public:
    bool countTime = true;
    float StartTime = 60.0f;
    CallbackList OnTimerEnded;
    bool useRandStartTime = false;
    float RandMinTime = 60.0f;
    float RandMaxTime = 65.0f;
    float StartTime_cold = 300.0f;

    static void reflect(TypeBuilder<ads_timerClass>& t);
    void start() override;
    void update() override;

    void StartTimer(float TimeVal);
    void StopTimer() { countTime = false; }
    void ResumeTimer() { countTime = true; }

    float timeLeft() const { return TimeWork; }

private:
    float TimeWork = 0.0f;
};

}  // namespace sb
