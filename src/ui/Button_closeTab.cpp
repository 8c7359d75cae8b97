/*
 * Leaves the in-map settings window in one of two ways, by hiding it or by loading scene 1, and
 * both set the time scale back to 1.
 */
#include "ui/Button_closeTab.h"

#include "platform/scene/entity.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "state/globalAdsStatus.h"
#include "ui/panel_toggle.h"

namespace sb {

void Button_closeTab::reflect(TypeBuilder<Button_closeTab>& t) {
    t.field("SettingsTab", &Button_closeTab::SettingsTab)
        .operation("CloseTab", &Button_closeTab::CloseTab)
        .operation("BackToMainMenu", &Button_closeTab::BackToMainMenu);
}

void Button_closeTab::CloseTab() {
    setPanelShown(SettingsTab.get(), false);
    Time::setTimeScale(1.0f);
}

void Button_closeTab::BackToMainMenu() {
    // Set before the scene load, so the menu does not depend on the load to restart a clock
    // stopped by the settings window.
    Time::setTimeScale(1.0f);
    // The menu initialises the advertising SDK again, unless an interstitial already opened.
    if (!globalAdsStatus::isAdWasShown) globalAdsStatus::Set_AdApp_UNInitialized();
    world().loadScene(1);
}

}  // namespace sb
