#pragma once

#include "ads/ads_timerClass.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

// Re-arms an ad countdown after each attempt, with up to three prepared times: the first
// attempt takes time 1, the second time 2, the third and every later one time 3, each
// falling back to the previous time when its own is not used.
class ads_timerResumer : public Component {
public:
    bool Use1 = false, Use2 = false, Use3 = false;
    bool Use1_const = true, Use2_const = true, Use3_const = true;
    float Use1_const_val = 30.0f, Use2_const_val = 30.0f, Use3_const_val = 30.0f;
    float Use1_min = 30.0f, Use1_max = 40.0f;
    float Use2_min = 30.0f, Use2_max = 40.0f;
    float Use3_min = 30.0f, Use3_max = 40.0f;
    Ref<ads_timerClass> adsTimer;

    static void reflect(TypeBuilder<ads_timerResumer>& t);
    void start() override;
    void ResetTimer();

    int attempt() const { return popitka_current; }

private:
    float result_timer1 = 0.0f, result_timer2 = 0.0f, result_timer3 = 0.0f;
    int popitka_current = 0;
};

}  // namespace sb
