#pragma once

#include <string>

namespace sb {

// The in-map buttons' texts in one language. The maps label their buttons per label
// (lg_stringInit), so nothing fills this record yet.
struct TxtLocalization_scene02 {
    std::string button_Menu;
    std::string button_Settings;
    std::string button_smallCrate;
    std::string button_bigCrate;
    std::string button_ragdoll;
    std::string button_cart;
    std::string button_smallRamp;
    std::string button_bigRamp;
    std::string button_bomb;
    std::string button_push;
    std::string button_landmine;
    std::string button_delete;
};

}  // namespace sb
