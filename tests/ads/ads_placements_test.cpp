/*
 * Tests the ad placement components against a simulated ad SDK: which unit they request, how they
 * spend the shared budget, when interstitials appear and how these stop game time. Each test
 * describes its scene as JSON, loads it through place(), advances time in steps or seconds, and
 * then checks the SDK, the static ad state and the captured log. Some of the log texts are matched
 * word for word, so rewording them in the components breaks tests here.
 */
#include <gtest/gtest.h>

#include "ads/ads_1374_adsMain_interstitial.h"
#include "ads/ads_1_2_AD_start.h"
#include "ads/ads_instetitUNIT.h"
#include "ads/sc02_AdsIntersit.h"
#include "ads/sc02_AdsIntersit01.h"
#include "ads/sc02_showAds_Banner.h"
#include "platform/ads/banner_view.h"
#include "platform/physics/rigid_body.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/time.h"
#include "state/globalAdsStatus.h"
#include "state/global_adsLimiter.h"
#include "state/global_ads_appID.h"
#include "support/ads_world.h"

namespace sb::test {
namespace {

// Writes what a callback sees of the budget, so a test can tell when it ran.
class BudgetProbe : public Component {
public:
    static void reflect(TypeBuilder<BudgetProbe>& t) { t.operation("seen", &BudgetProbe::seen); }
    // The value is read when the callback runs, so the logged number tells whether the budget had
    // been spent by then.
    void seen() { Log::info("budget seen " + std::to_string(global_adsLimiter::adsCountSummary)); }
};

// The static object registers the probe before any test runs, so scene text can name it as a
// component type.
struct Registration {
    Registration() { TypeRegistry::instance().add<BudgetProbe>("BudgetProbe"); }
} registration;

// GoogleTest builds a new fixture for each test, so each one starts with its own AdsWorld.
class AdsPlacementsTest : public ::testing::Test {
protected:
    AdsWorld aw;

    LogCapture& log() { return aw.tw().log(); }
    // Adds entities to the scene that AdsWorld made (camera and event system).
    void place(const std::string& entities) {
        // `entities` is pasted after a trailing comma, so it must hold at least one JSON object
        // and no comma at either end. A second call replaces the scene. A failed ASSERT leaves
        // only this helper, not the calling test.
        std::string errors;
        ASSERT_TRUE(aw.tw().loadSceneText(R"({"name": "Map", "entities": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"id": "probe", "name": "Probe", "components": [{"type": "BudgetProbe"}]},
            )" + entities + "]}",
                                          &errors))
            << errors;
        aw.tw().step(1);
    }
    template <class T>
    T* placement(const std::string& name) {
        // The result of find() is used unchecked, so the name must exist in the loaded scene.
        return aw.world().scene().find(name)->getComponent<T>();
    }
    // Needs an interstitial already on show. The wait passes even while the game's time scale is
    // 0, and the last step lets the placement react to the close.
    void closeWhenUnlocked() {
        aw.tw().seconds(2.1f);
        aw.sdk().closeShowing();
        aw.tw().step(1);
    }
};

// A fragment for the inside of a component object: the caller supplies the comma before it. All
// three events lead to the entity with the id "probe" that place() adds.
constexpr const char* kCallbacks =
    R"("onAdLoaded": [{"target": "probe", "operation": "BudgetProbe.seen"}],
    "onAdShowEnded": [{"target": "probe", "operation": "BudgetProbe.seen"}],
    "onAdFailed": [{"target": "probe", "operation": "BudgetProbe.seen"}])";

TEST_F(AdsPlacementsTest, StoreTypeChoosesTheUnit) {
    // The first placement keeps the default store and gives its own unit; the second sets adsType
    // 3, which must select the test unit.
    place(R"({"name": "Main", "components": [{"type": "ads_1374_adsMain_interstitial",
               "bannerID_googlePlay": "ca-app-pub-1/2"}]},
             {"name": "Test", "components": [{"type": "ads_1374_adsMain_interstitial", "adsType": 3}]})");
    placement<ads_1374_adsMain_interstitial>("Main")->loadADS();
    EXPECT_EQ(placement<ads_1374_adsMain_interstitial>("Main")->unitInUse(), "ca-app-pub-1/2");
    EXPECT_TRUE(log().contains("Тип баннера рекламы googlePlay"));
    placement<ads_1374_adsMain_interstitial>("Test")->loadADS();
    EXPECT_EQ(placement<ads_1374_adsMain_interstitial>("Test")->unitInUse(), kTestInterstitialUnit);
    EXPECT_TRUE(log().contains("Тип баннера рекламы TEST"));
    EXPECT_TRUE(log().contains(std::string("Айди баннера рекламы (рабоч. переменная): ") +
                               kTestInterstitialUnit));
    EXPECT_EQ(log().count("Загружаю рекламу"), 2);
}

TEST_F(AdsPlacementsTest, AnEmptyUnitOrAnUnknownStoreFailsThroughTheFailedCallback) {
    // The first component has no unit id, and the second names store 7, which does not exist. Both
    // have to end in the failed callback.
    place(R"({"name": "Main", "components": [{"type": "ads_1374_adsMain_interstitial", )" +
          std::string(kCallbacks) + R"(},
                   {"type": "ads_1374_adsMain_interstitial", "adsType": 7, )" +
          kCallbacks + "}]}");
    auto list = aw.world().scene().find("Main")->getComponents<ads_1374_adsMain_interstitial>();
    list[0]->loadADS();
    list[1]->loadADS();
    aw.tw().seconds(0.6f);
    // Two lines, one per component, and both still show 4: a failed load costs nothing from the
    // budget.
    EXPECT_EQ(log().count("budget seen 4"), 2) << log().dump();
    EXPECT_TRUE(log().contains("adsType 7 names no store"));
    EXPECT_EQ(log().count("did not load"), 2);
    EXPECT_FALSE(list[0]->isAdLoaded);
}

TEST_F(AdsPlacementsTest, WithTheBudgetSpentNothingIsRequested) {
    global_adsLimiter::adsCountSummary = 0;
    place(
        R"({"name": "Main", "components": [{"type": "ads_1374_adsMain_interstitial", "adsType": 3}]},
             {"name": "Unit", "components": [{"type": "ads_instetitUNIT", "isTesting": true}]})");
    // Drops the lines written while the scene loaded, so the count below covers only the two load
    // calls.
    log().clear();
    placement<ads_1374_adsMain_interstitial>("Main")->loadADS();
    placement<ads_instetitUNIT>("Unit")->loadADS();
    EXPECT_EQ(placement<ads_1374_adsMain_interstitial>("Main")->current(), nullptr);
    EXPECT_EQ(placement<ads_instetitUNIT>("Unit")->current(), nullptr);
    // The one line comes from the first placement, which logs before it gives up; the second one
    // stays silent.
    ASSERT_EQ(log().lines().size(), 1u) << log().dump();
    EXPECT_EQ(log().lines()[0].text, "Загружаю рекламу");
}

TEST_F(AdsPlacementsTest, ClosingSpendsTheBudgetAfterTheCallbacksRan) {
    place(R"({"name": "Unit", "components": [{"type": "ads_instetitUNIT", "isTesting": true, )" +
          std::string(kCallbacks) + "}]}");
    auto* unit = placement<ads_instetitUNIT>("Unit");
    // Each round is a full load, show and close. The budget starts at 4, so four rounds use it up.
    for (int round = 0; round < 4; ++round) {
        unit->loadADS();
        aw.tw().seconds(0.6f);
        ASSERT_TRUE(unit->isAdLoaded);
        unit->showADS();
        aw.tw().step(1);
        closeWhenUnlocked();
        // Round 0 looks for 4 and round 3 for 1, the values from before that round's close is
        // charged. A 0 would mean the budget was spent too early.
        EXPECT_TRUE(log().contains("budget seen " + std::to_string(4 - round)));
    }
    EXPECT_FALSE(global_adsLimiter::firstPass);
    EXPECT_EQ(global_adsLimiter::adsCountSummary, 0);
    // A new request would replace the current ad, so an unchanged pointer shows that the fifth
    // load did nothing.
    InterstitialAd* last = unit->current();
    unit->loadADS();
    EXPECT_EQ(unit->current(), last) << "no fifth request";
    EXPECT_EQ(log().count("HandleAdOpened event received"), 4);
}

// A body that falls unless time stands still.
constexpr const char* kFaller = R"({"name": "Ball", "transform": {"position": [0, 50, 0]},
    "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})";

TEST_F(AdsPlacementsTest, SelfTimedInterstitialStopsTheGameWhileOpenAndIsDestroyedAfter) {
    place(std::string(R"({"name": "Ads", "components": [{"type": "ads_1_2_AD_start"}]}, )") +
          kFaller);
    auto* ads = placement<ads_1_2_AD_start>("Ads");
    EXPECT_TRUE(globalAdsStatus::GetAdApp_Status());
    EXPECT_EQ(aw.sdk().initializeCount(), 1);
    // Paused time does not count towards the show time.
    Time::setTimeScale(0.0f);
    // If these 30 seconds counted, the check after the next 59.5 would stand at 89.5 and the ad
    // would already be up.
    aw.tw().seconds(30.0f);
    Time::setTimeScale(1.0f);
    aw.tw().seconds(59.5f);
    EXPECT_EQ(aw.sdk().showing(), nullptr);
    // Brings the game time to 60.1 seconds, so the ad has to open between 59.5 and 60.1.
    aw.tw().seconds(0.6f);
    aw.tw().step(1);
    ASSERT_NE(aw.sdk().showing(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(globalAdsStatus::isAdWasShown);

    Entity* ball = aw.world().scene().find("Ball");
    Vector3 before = ball->transform().position();
    aw.tw().seconds(1.0f);
    // Exact equality is meant: with the time scale at 0 the ball must not move at all.
    EXPECT_EQ(ball->transform().position().y, before.y) << "the physics stands still";

    closeWhenUnlocked();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(aw.sdk().showing(), nullptr);
    aw.tw().seconds(0.2f);
    EXPECT_LT(ball->transform().position().y, before.y) << "and runs on after it";
    ASSERT_NE(ads->current(), nullptr);
    // Loads the closed ad once more. In other tests 0.6 seconds is enough for a load, so staying
    // unloaded shows that it no longer works.
    ads->current()->loadAd(AdRequest{});
    aw.tw().seconds(0.6f);
    EXPECT_FALSE(ads->current()->isLoaded()) << "the closed interstitial was destroyed";
}

TEST_F(AdsPlacementsTest, AnInterstitialNotLoadedInTimeIsNotShownInThisScene) {
    // Loading always succeeds here but takes 100 seconds, so lateness is the only reason for the
    // ad to be absent.
    AdsWorld slow(R"({"network": {"loadLatency": 100, "fillRate": 1, "failureRate": 0}})");
    std::string errors;
    ASSERT_TRUE(slow.tw().loadSceneText(
        R"({"name": "M", "entities": [{"name": "Ads", "components": [{"type": "ads_1_2_AD_start",
            "timeToShow1": 1}]}]})",
        &errors));
    // Runs past both the offer at 1 second and the end of the load at 100, so an ad shown late
    // would be caught too.
    slow.tw().seconds(101.0f);
    EXPECT_EQ(slow.sdk().showing(), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AdsPlacementsTest, AMapEnteredWithTheSdkInitialisedShowsNothingFromIntersit01) {
    // Set before the scene loads, because the placement looks at the mark when it starts.
    globalAdsStatus::Set_AdApp_Initialized();
    place(R"({"name": "Ads", "components": [{"type": "sc02_AdsIntersit01"}]})");
    EXPECT_EQ(placement<sc02_AdsIntersit01>("Ads")->current(), nullptr);
    EXPECT_EQ(aw.sdk().initializeCount(), 0);
    aw.tw().seconds(61.0f);
    EXPECT_EQ(aw.sdk().showing(), nullptr);
}

TEST_F(AdsPlacementsTest, IntersitOffersItsInterstitialAtThreeTimesOfGameTime) {
    place(R"({"name": "Ads", "components": [{"type": "sc02_AdsIntersit", "timeToShow1": 2,
               "timeToShow2": 5, "timeToShow3": 9}]})");
    EXPECT_TRUE(log().contains("Инициализирована реклама"));
    auto* ads = placement<sc02_AdsIntersit>("Ads");
    // Just past the first offer at 2 seconds.
    aw.tw().seconds(2.05f);
    ASSERT_NE(aw.sdk().showing(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "stopped just before showing";
    closeWhenUnlocked();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(globalAdsStatus::isAdWasShown);
    // Paused time is no game time: the counted time stands still meanwhile.
    float counted = ads->countedTime();
    // The 2.1 seconds spent closing the ad are left out; counted, they would give about 4.15.
    EXPECT_NEAR(counted, 2.05f, 0.05f);
    // Reaches about 12 seconds in total, past the offers at 5 and 9, so a count of 9 shows that it
    // stopped there.
    aw.tw().seconds(10.0f);
    EXPECT_NEAR(ads->countedTime(), 9.0f, 0.05f) << "counting stops after the third offer";
    EXPECT_EQ(aw.sdk().showing(), nullptr) << "the one interstitial was already shown";
}

TEST_F(AdsPlacementsTest, ALoadThatFailsClearsTheInitialisedMark) {
    // Every load fails after 0.1 seconds. One step is short enough to see the mark set, and 0.3
    // seconds is long enough to see it cleared.
    AdsWorld failing(R"({"network": {"failureRate": 1, "loadLatency": 0.1}})");
    std::string errors;
    ASSERT_TRUE(failing.tw().loadSceneText(
        R"({"name": "M", "entities": [{"name": "Ads", "components": [{"type": "sc02_AdsIntersit"}]}]})",
        &errors));
    failing.tw().step(1);
    EXPECT_TRUE(globalAdsStatus::GetAdApp_Status());
    failing.tw().seconds(0.3f);
    EXPECT_FALSE(globalAdsStatus::GetAdApp_Status());
}

TEST_F(AdsPlacementsTest, InitialisersRunOncePerRunEach) {
    place(R"({"name": "A", "components": [{"type": "ads_initialize_AppID"}]},
             {"name": "B", "components": [{"type": "sc01_InitializedAds"}]})");
    EXPECT_TRUE(global_ads_appID::isAppID_initialized);
    EXPECT_TRUE(globalAdsStatus::GetAdApp_Status());
    EXPECT_EQ(aw.sdk().initializeCount(), 2);
    // Loads the same two components again. The marks are static and outlive the scene, so the
    // count must stay at 2.
    place(R"({"name": "A", "components": [{"type": "ads_initialize_AppID"}]},
             {"name": "B", "components": [{"type": "sc01_InitializedAds"}]})");
    EXPECT_EQ(aw.sdk().initializeCount(), 2);
    EXPECT_EQ(log().count("Инициализирована реклама"), 1);
}

TEST_F(AdsPlacementsTest, TheBannerIsShownAsItsLoadStartsAndLeavesWithItsScene) {
    place(R"({"name": "Banner", "components": [{"type": "sc02_showAds_Banner"}]})");
    BannerView* banner = placement<sc02_showAds_Banner>("Banner")->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->unitId(), kTestBannerUnit);
    // The banner object and its unit exist at once, while the load is still under way.
    EXPECT_FALSE(banner->isLoaded());
    aw.tw().seconds(0.6f);
    EXPECT_EQ(aw.sdk().visibleBannerCount(), 1);
    EXPECT_NE(aw.world().scene().find("AdBanner"), nullptr);
    // Replaces the scene that owns the banner, which must take both the SDK's banner and the
    // "AdBanner" entity with it.
    place("{\"name\": \"Empty\"}");
    aw.tw().step(1);
    EXPECT_EQ(aw.sdk().visibleBannerCount(), 0);
    EXPECT_EQ(aw.world().scene().find("AdBanner"), nullptr);
}

}  // namespace
}  // namespace sb::test
