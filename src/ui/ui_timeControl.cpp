/*
 * Gives the player speed, pause and single-step buttons over the static state in Time. Handlers
 * that change the speed or the pause call refresh(), which reads the values back from Time instead
 * of keeping copies.
 */
#include "ui/ui_timeControl.h"

#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sb {

void ui_timeControl::reflect(TypeBuilder<ui_timeControl>& t) {
    t.field("speedLabel", &ui_timeControl::speedLabel)
        .field("pauseIcon", &ui_timeControl::pauseIcon)
        .field("pauseSprite", &ui_timeControl::pauseSprite)
        .field("playSprite", &ui_timeControl::playSprite)
        .field("stepButton", &ui_timeControl::stepButton)
        .operation("CycleSpeed", &ui_timeControl::CycleSpeed)
        .operation("TogglePause", &ui_timeControl::TogglePause)
        .operation("StepFrame", &ui_timeControl::StepFrame);
}

// The reset comes before refresh(), so the controls show normal speed from the start.
void ui_timeControl::start() {
    Time::resetPlayerControl();
    refresh();
}

void ui_timeControl::onDestroy() {
    Time::resetPlayerControl();
}

void ui_timeControl::CycleSpeed() {
    float s = Time::playerSpeed();
    // The limits lie midway between the speeds, so no exact float comparison is needed: 1 gives
    // 0.5, 0.5 gives 0.25 and 0.25 gives 1.
    Time::setPlayerSpeed(s > 0.75f ? 0.5f : s > 0.375f ? 0.25f : 1.0f);
    refresh();
}

void ui_timeControl::TogglePause() {
    Time::setPlayerPaused(!Time::playerPaused());
    refresh();
}

void ui_timeControl::StepFrame() {
    Time::requestFrameStep();
}

void ui_timeControl::refresh() {
    if (Text* label = speedLabel.get()) {
        float s = Time::playerSpeed();
        label->setText(s > 0.75f ? "1x" : s > 0.375f ? "1/2x" : "1/4x");
    }
    // The icon shows what a tap will do: play while paused, pause while running.
    if (Image* icon = pauseIcon.get())
        icon->sprite = Time::playerPaused() ? playSprite : pauseSprite;
    if (Button* step = stepButton.get()) step->setInteractable(Time::playerPaused());
}

}  // namespace sb
