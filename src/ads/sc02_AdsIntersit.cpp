/*
 * Replaces the base's single offer with three by moving timeToShow on to the next threshold each
 * time.
 */
#include "ads/sc02_AdsIntersit.h"

#include "platform/scene/world.h"

namespace sb {

void sc02_AdsIntersit::reflect(TypeBuilder<sc02_AdsIntersit>& t) {
    reflectShared(t);
    t.field("timeToShow2", &sc02_AdsIntersit::timeToShow2)
        .field("timeToShow3", &sc02_AdsIntersit::timeToShow3);
}

void sc02_AdsIntersit::CountTime() {
    Timer += world().time().deltaTime();
    if (Timer < timeToShow) return;
    // Timer is not reset, so the defaults give offers at 60, 180 and 600 seconds of one count, and
    // the third ends it.
    if (timeToShow == timeToShow1)
        timeToShow = timeToShow2;
    else if (timeToShow == timeToShow2)
        timeToShow = timeToShow3;
    else
        isTimerWorking = false;
    ShowAd();
}

}  // namespace sb
