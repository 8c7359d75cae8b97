#pragma once

#include <string>

namespace sb {

// The main menu's texts in one language, copied by value.
struct TxtLocalization_scene01 {
    std::string button_Start;
    std::string button_settings;
    std::string button_Exit;
    std::string sign_pushPower;
    std::string sign_bombPower;
    std::string sign_isSound;
    std::string sign_isSound_on;
    std::string sign_isSound_off;
};

}  // namespace sb
