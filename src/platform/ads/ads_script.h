#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sb {

class World;

// Script steps that check the advertising SDK in scripted sessions; each returns an empty
// string on success, else what did not hold:
//   {"step": "expect_ad", "showing": true, "banners": 1, "timeScale": 0}
// Every key is optional; "timeScale" checks the game's time scale behind the advertisement.
using AdsScriptStep = std::function<std::string(World&, const nlohmann::json& step)>;
const std::vector<std::pair<std::string, AdsScriptStep>>& adsScriptSteps();

}  // namespace sb
