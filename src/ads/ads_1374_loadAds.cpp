/*
 * Waits timeBeforeLoad_firstTime seconds in a routine begun by start, then calls loadADS once on
 * the referenced placement.
 */
#include "ads/ads_1374_loadAds.h"

#include "platform/core/log.h"

namespace sb {

void ads_1374_loadAds::reflect(TypeBuilder<ads_1374_loadAds>& t) {
    t.field("timeBeforeLoad_firstTime", &ads_1374_loadAds::timeBeforeLoad_firstTime)
        .field("myAdsBanner", &ads_1374_loadAds::myAdsBanner);
}

void ads_1374_loadAds::start() {
    startRoutine(loadLater());
}

Routine ads_1374_loadAds::loadLater() {
    co_await WaitSeconds{timeBeforeLoad_firstTime};
    // Looked up after the wait, so a placement that went away meanwhile ends in the warning.
    if (auto* placement = myAdsBanner.get())
        placement->loadADS();
    else
        Log::warning("ads_1374_loadAds: no myAdsBanner is set");
}

}  // namespace sb
