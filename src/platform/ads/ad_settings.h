#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sb {

// The ad network's public test units.
inline constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";

// How the simulated ad network behaves: a load is answered `loadLatency` seconds after it was
// made; it fails with a network error at `failureRate`, otherwise it fills at `fillRate`. A
// malformed or empty unit identifier always fails. The seed makes runs reproducible.
struct AdNetworkSettings {
    float fillRate = 0.95f;
    float failureRate = 0.02f;
    float loadLatency = 1.2f;
    uint32_t seed = 7;
};

// Everything the game's advertising reads from assets/settings/ads.json: the production
// identifiers (a release build replaces them there, never in code), the network, and how long
// an interstitial keeps its close button locked.
struct AdsSettings {
    std::string appId = "ca-app-pub-3940256099942544~3347511713";
    std::string interstitialUnit1 = kTestInterstitialUnit;
    std::string interstitialUnit2 = kTestInterstitialUnit;
    float closeDelay = 5.0f;
    AdNetworkSettings network;
};

// Reads the settings file; a missing file keeps the defaults, a bad one logs what is wrong
// (file and JSON path) and keeps the defaults for what could not be read.
AdsSettings loadAdsSettings(const std::filesystem::path& file);

// Whether a string has the ad network's form of a unit identifier ("ca-app-pub-N/N").
bool isWellFormedUnitId(const std::string& unit);

}  // namespace sb
