/*
 * Maps the device's language to the index in lg_currentLang that the labels read. Starting the
 * component takes the language each time, while takeDeviceLanguageOnce does so only if neither
 * path has run before.
 */
#include "ui/lg_SetUpDefaultLang.h"

#include "platform/app/application.h"
#include "platform/scene/world.h"
#include "ui/lg_currentLang.h"

namespace sb {

void lg_SetUpDefaultLang::reflect(TypeBuilder<lg_SetUpDefaultLang>& t) {
    // The labels of the same scene read the language on their own creation steps.
    t.executionOrder(-100);
}

void lg_SetUpDefaultLang::start() {
    takeDeviceLanguage(world());
}

void lg_SetUpDefaultLang::takeDeviceLanguageOnce(World& world) {
    if (!taken_) takeDeviceLanguage(world);
}

void lg_SetUpDefaultLang::takeDeviceLanguage(World& world) {
    // Set before the Application lookup, so an attempt without that module also counts and the
    // once-only path will not try again.
    taken_ = true;
    Application* app = world.module<Application>();
    if (!app) return;
    switch (app->systemLanguage()) {
        case SystemLanguage::Russian:
            lg_currentLang::langID = 1;
            break;
        case SystemLanguage::English:
            lg_currentLang::langID = 0;
            break;
        // The index keeps its value, which is 0, English, if nothing has set it yet.
        case SystemLanguage::Unknown:
            break;
    }
}

}  // namespace sb
