/*
 * Picks the interstitial's unit from one of four store fields and describes the placement to the
 * scene. The base class reaches Initialize_bannerID through chooseUnit on each request, so a
 * changed adsType takes effect with the next request and not on an interstitial already created.
 */
#include "ads/ads_1374_adsMain_interstitial.h"

#include "platform/core/log.h"

namespace sb {

void ads_1374_adsMain_interstitial::reflect(TypeBuilder<ads_1374_adsMain_interstitial>& t) {
    using T = ads_1374_adsMain_interstitial;
    t.field("bannerNameInAdmob", &T::bannerNameInAdmob)
        .field("bannerInfo", &T::bannerInfo)
        .field("adsType", &T::adsType)
        .field("bannerID_googlePlay", &T::bannerID_googlePlay)
        .field("bannerID_amazon", &T::bannerID_amazon)
        .field("bannerID_TEST", &T::bannerID_TEST)
        .field("bannerID_otherMarkets", &T::bannerID_otherMarkets)
        .operation("Initialize_bannerID", &T::Initialize_bannerID);
    reflectShared(t);
}

void ads_1374_adsMain_interstitial::Initialize_bannerID() {
    // Stays empty unless a case matches, which is how the check below recognises an unlisted
    // value.
    std::string name;
    switch (adsType) {
        case AdsType::googlePlay:
            bannerID_WORK = bannerID_googlePlay;
            name = "googlePlay";
            break;
        case AdsType::amazon:
            bannerID_WORK = bannerID_amazon;
            name = "amazon";
            break;
        case AdsType::TEST:
            bannerID_WORK = bannerID_TEST;
            name = "TEST";
            break;
        case AdsType::otherMarkets:
            bannerID_WORK = bannerID_otherMarkets;
            name = "otherMarkets";
            break;
    }
    // With adsType 7, say, no case has run: bannerID_WORK keeps its earlier content, and the
    // warning and the log line both give the number 7 as the name.
    if (name.empty()) {
        name = std::to_string(static_cast<int>(adsType));
        Log::warning("ads_1374_adsMain_interstitial: adsType " + name +
                     " names no store; the unit stays \"" + bannerID_WORK + "\"");
    }
    Log::info("Тип баннера рекламы " + name);
    Log::info("Айди баннера рекламы (рабоч. переменная): " + bannerID_WORK);
}

}  // namespace sb
