/*
 * Exercises interstitials, banners, the simulated ad network and the settings loader inside a test
 * world whose clock the test moves by hand. A typical test creates an ad, attaches a recorder,
 * requests a load, advances past the load latency, shows the ad and steps once so that its events
 * arrive. The order matters: a recorder attached after the load could miss its answer, and an ad
 * must be loaded before it can go on screen. Network results are steered by JSON settings and a
 * seed, which makes fills and failures repeatable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/ads/ad_settings.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/mobile_ads.h"
#include "platform/scene/time.h"
#include "support/ads_world.h"

namespace sb::test {
namespace {

// One handler call as it was seen: the event and its message, plus the thread and frame it ran on.
struct Recorded {
    AdEvent event;
    std::string message;
    std::thread::id thread;
    uint64_t frame;
};

// The handlers share ownership of the list, so it stays valid whichever of the ad and the test
// lets go first. The world is held by reference and must outlive any event.
std::shared_ptr<std::vector<Recorded>> attachRecorder(InterstitialAd& ad, World& world) {
    auto seen = std::make_shared<std::vector<Recorded>>();
    for (AdEvent e : {AdEvent::Loaded, AdEvent::FailedToLoad, AdEvent::Opening, AdEvent::Closed,
                      AdEvent::LeavingApplication})
        ad.addHandler(e, [seen, &world](const AdEventArgs& a) {
            seen->push_back(
                {a.event, a.message, std::this_thread::get_id(), world.time().frameCount()});
        });
    return seen;
}

// A test interstitial loaded and put on screen, with what its handlers saw.
struct ShownAd {
    std::shared_ptr<InterstitialAd> ad;
    std::shared_ptr<std::vector<Recorded>> seen;
};

// On return the list holds Loaded and Opening, so whatever a test triggers next is the third
// entry. The 0.6 s wait outlasts the default latency, and the step after show() lets Opening
// arrive.
ShownAd loadAndShow(AdsWorld& aw) {
    ShownAd s{aw.sdk().createInterstitial(kTestInterstitialUnit), nullptr};
    s.seen = attachRecorder(*s.ad, aw.world());
    s.ad->loadAd(AdRequest{});
    aw.tw().seconds(0.6f);
    s.ad->show();
    aw.tw().step(1);
    return s;
}

TEST(MobileAdsTest, LoadIsAnsweredAfterItsLatencyOnTheMainThread) {
    AdsWorld aw;
    auto ad = aw.sdk().createInterstitial(kTestInterstitialUnit);
    auto seen = attachRecorder(*ad, aw.world());
    ad->loadAd(AdRequest{});
    // Brackets the default latency: no answer by 0.45 s, exactly one by 0.55 s.
    aw.tw().seconds(0.45f);
    EXPECT_TRUE(seen->empty());
    EXPECT_FALSE(ad->isLoaded());
    aw.tw().seconds(0.1f);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ((*seen)[0].event, AdEvent::Loaded);
    EXPECT_EQ((*seen)[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(ad->isLoaded());
}

TEST(MobileAdsTest, HandlersRunOnTheMainThreadEvenWhileTheGameIsPaused) {
    AdsWorld aw;
    // Game time stands still from before the load, so the load, the opening and the closing must
    // all progress on real time.
    Time::setTimeScale(0.0f);
    auto [ad, seen] = loadAndShow(aw);
    aw.sdk().closeShowing();
    aw.tw().step(1);
    ASSERT_EQ(seen->size(), 3u);
    for (const Recorded& r : *seen)
        EXPECT_EQ(r.thread, std::this_thread::get_id());
    EXPECT_EQ((*seen)[1].event, AdEvent::Opening);
    EXPECT_EQ((*seen)[2].event, AdEvent::Closed);
}

// One row of the table: network settings as JSON, the ad unit to request, and whether a fill is
// expected. A row with filled set to false must also leave a line in the log.
struct NetworkCase {
    const char* name;
    const char* settings;
    const char* unit;
    bool filled;
    const char* messagePart;
};

// GoogleTest finds this by argument lookup and prints the case name in reports; without it the
// struct would show up as raw bytes.
void PrintTo(const NetworkCase& c, std::ostream* os) {
    *os << c.name;
}

class NetworkOutcome : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkOutcome, LoadEndsAsTheNetworkIsSetUp) {
    const NetworkCase& c = GetParam();
    AdsWorld aw(c.settings);
    auto ad = aw.sdk().createInterstitial(c.unit);
    auto seen = attachRecorder(*ad, aw.world());
    ad->loadAd(AdRequest{});
    // Each row sets a latency of 0.1 s, so 0.3 s is enough for exactly one answer.
    aw.tw().seconds(0.3f);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ((*seen)[0].event, c.filled ? AdEvent::Loaded : AdEvent::FailedToLoad);
    EXPECT_NE((*seen)[0].message.find(c.messagePart), std::string::npos) << (*seen)[0].message;
    EXPECT_EQ(ad->isLoaded(), c.filled);
    if (!c.filled) {
        EXPECT_TRUE(aw.tw().log().contains("did not load"));
    }
}

// Fills each request and has no random failures, so a row using it can fail only because of its
// unit id.
constexpr const char* kQuick =
    R"({"network": {"fillRate": 1, "failureRate": 0, "loadLatency": 0.1}})";

// The lambda uses the case name as the test's suffix, as in "/NoFill", so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Units, NetworkOutcome,
    ::testing::Values(
        NetworkCase{"TestUnitFills", kQuick, kTestInterstitialUnit, true, ""},
        NetworkCase{"EmptyUnitFails", kQuick, "", false, "not a valid unit"},
        NetworkCase{"MalformedUnitFails", kQuick, "ca-app-pub-12/x7", false, "not a valid unit"},
        NetworkCase{"NoFill", R"({"network": {"fillRate": 0, "loadLatency": 0.1}})",
                    kTestInterstitialUnit, false, "No fill"},
        NetworkCase{"NetworkError", R"({"network": {"failureRate": 1, "loadLatency": 0.1}})",
                    kTestInterstitialUnit, false, "Network error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MobileAdsTest, TheSameSeedGivesTheSameFills) {
    // Builds a fresh world for the seed, sends 24 requests one step apart and returns a digit per
    // ad, '1' for a fill and '0' for none.
    auto run = [](int seed) {
        AdsWorld aw(R"({"network": {"fillRate": 0.5, "failureRate": 0.1, "loadLatency": 0.1,
                    "seed": )" +
                    std::to_string(seed) + "}}");
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 24; ++i) {
            ads.push_back(aw.sdk().createInterstitial(kTestInterstitialUnit));
            ads.back()->loadAd(AdRequest{});
            aw.tw().step(1);
        }
        // The last request went out just one step earlier and still needs its 0.1 s.
        aw.tw().seconds(0.3f);
        std::string fills;
        for (auto& ad : ads)
            fills += ad->isLoaded() ? '1' : '0';
        return fills;
    };
    std::string a = run(11);
    EXPECT_EQ(a, run(11));
    // Both digits must occur; otherwise two equal strings could come from a network that fills
    // everything or nothing, and the seed would prove nothing.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST(MobileAdsTest, InterstitialOverlayClosesOnlyAfterItsCountdownByATap) {
    AdsWorld aw;
    auto [ad, seen] = loadAndShow(aw);
    ASSERT_NE(aw.world().scene().find("AdInterstitial"), nullptr);
    EXPECT_EQ(aw.sdk().showing(), ad.get());

    // The game behind is paused; the countdown still runs on real time.
    Time::setTimeScale(0.0f);
    // The assertion covers just the tap reaching the button. That the locked button ignored it
    // shows in showing() still naming this ad.
    ASSERT_TRUE(aw.tapElement("CloseButton"));
    EXPECT_EQ(aw.sdk().showing(), ad.get()) << "the close button is locked for two seconds";
    aw.tw().seconds(2.0f);
    ASSERT_TRUE(aw.tapElement("CloseButton"));
    EXPECT_EQ(aw.sdk().showing(), nullptr);
    // The SDK drops the ad at the tap, while the overlay's entity is looked for a step later, once
    // its removal has taken effect.
    aw.tw().step(1);
    EXPECT_EQ(aw.world().scene().find("AdInterstitial"), nullptr);
    EXPECT_FALSE(ad->isLoaded()) << "an interstitial is shown once";
    // Loaded, Opening and Closed: the tap on the locked button raised no event.
    ASSERT_EQ(seen->size(), 3u);
    EXPECT_EQ(seen->back().event, AdEvent::Closed);
    Time::setTimeScale(1.0f);
}

TEST(MobileAdsTest, ATapOnTheAdvertisementLeavesTheApplication) {
    AdsWorld aw;
    auto [ad, seen] = loadAndShow(aw);
    ASSERT_TRUE(aw.tapElement("Card"));
    // The first two entries come from loadAndShow, so the third is the answer to this tap.
    ASSERT_EQ(seen->size(), 3u);
    EXPECT_EQ(seen->back().event, AdEvent::LeavingApplication);
    EXPECT_EQ(aw.sdk().showing(), ad.get()) << "following it does not close it";
}

TEST(MobileAdsTest, OneInterstitialOnScreenAtATimeAndDestroyTakesItAway) {
    AdsWorld aw;
    auto first = aw.sdk().createInterstitial(kTestInterstitialUnit);
    auto second = aw.sdk().createInterstitial(kTestInterstitialUnit);
    first->loadAd(AdRequest{});
    second->loadAd(AdRequest{});
    aw.tw().seconds(0.6f);
    first->show();
    // Refused while the first ad is up. The second ad is not used up by the attempt and stays
    // loaded.
    second->show();
    EXPECT_EQ(aw.sdk().showing(), first.get());
    EXPECT_TRUE(second->isLoaded());
    first->destroy();
    aw.tw().step(1);
    EXPECT_EQ(aw.sdk().showing(), nullptr);
    EXPECT_EQ(aw.world().scene().find("AdInterstitial"), nullptr);
}

TEST(MobileAdsTest, BannerShownBeforeItsLoadAppearsOnceLoadedAndSurvivesASceneLoad) {
    AdsWorld aw;
    auto banner = aw.sdk().createBanner(kTestBannerUnit, {400, 100}, AdPosition::Bottom);
    banner->loadAd(AdRequest{});
    // Asked for before the load is answered. The banner has to remember the request and appear by
    // itself once loaded, since show() is not called again.
    banner->show();
    aw.tw().step(2);
    EXPECT_EQ(aw.world().scene().find("AdBanner"), nullptr);
    aw.tw().seconds(0.6f);
    ASSERT_NE(aw.world().scene().find("AdBanner"), nullptr);
    EXPECT_EQ(aw.sdk().visibleBannerCount(), 1);

    // Replaces the scene with an empty one; the banner must not go away with the old scene's
    // entities.
    aw.tw().loadSceneText(R"({"name": "Next", "entities": []})");
    aw.tw().step(1);
    EXPECT_NE(aw.world().scene().find("AdBanner"), nullptr);
    banner->destroy();
    aw.tw().step(2);
    EXPECT_EQ(aw.world().scene().find("AdBanner"), nullptr);
    EXPECT_EQ(aw.sdk().visibleBannerCount(), 0);
}

TEST(MobileAdsTest, AnAdvertisementThatOutlivesTheSdkDoesNothing) {
    std::shared_ptr<InterstitialAd> ad;
    {
        AdsWorld aw;
        // The shared pointer keeps the ad alive past this block, where the SDK that made it is
        // destroyed. The calls below must therefore do nothing rather than reach for the SDK.
        ad = aw.sdk().createInterstitial(kTestInterstitialUnit);
    }
    ad->loadAd(AdRequest{});
    ad->show();
    ad->destroy();
    EXPECT_FALSE(ad->isLoaded());
}

TEST(AdsSettingsTest, BadValuesAreReportedWithFileAndPlaceAndKeepTheirDefaults) {
    LogCapture log;
    Log::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / "sandbox-ads-settings-test.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader reads it. Three values are bad, a number for appId, a fill rate of 2 and a latency of
    // -1; the unit and the seed are good and must survive beside them.
    std::ofstream(dir) << R"({"appId": 5, "interstitialUnit1": "ca-app-pub-1/2",
        "network": {"fillRate": 2, "loadLatency": -1, "seed": 9}})";
    AdsSettings s = loadAdsSettings(dir);
    std::filesystem::remove(dir);
    // A default-constructed copy gives the expected values, so changing a default does not break
    // this test.
    AdsSettings defaults;
    EXPECT_EQ(s.appId, defaults.appId);
    EXPECT_EQ(s.interstitialUnit1, "ca-app-pub-1/2");
    EXPECT_EQ(s.network.fillRate, defaults.network.fillRate);
    EXPECT_EQ(s.network.loadLatency, defaults.network.loadLatency);
    EXPECT_EQ(s.network.seed, 9u);
    EXPECT_TRUE(log.contains("$.appId: expected a string"));
    EXPECT_TRUE(log.contains("$.network.loadLatency: expected a number from 0 to 600"));
    EXPECT_TRUE(log.contains("sandbox-ads-settings-test.json"));
}

}  // namespace
}  // namespace sb::test
