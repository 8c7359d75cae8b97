/*
 * Connects the speed, pause and single-step buttons to the player's time control. The speed and
 * pause state lives in Time, not in this component, so refresh() reads it back from there after
 * each change made here. The control is reset both when the component starts and when it is
 * destroyed.
 */
#include "ui/time_control.h"

#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sb {

void time_control::reflect(TypeBuilder<time_control>& t) {
    t.field("speedLabel", &time_control::speedLabel)
        .field("pauseIcon", &time_control::pauseIcon)
        .field("pauseSprite", &time_control::pauseSprite)
        .field("playSprite", &time_control::playSprite)
        .field("stepButton", &time_control::stepButton)
        .operation("CycleSpeed", &time_control::CycleSpeed)
        .operation("TogglePause", &time_control::TogglePause)
        .operation("StepFrame", &time_control::StepFrame);
}

void time_control::start() {
    Time::resetPlayerControl();
    refresh();
}

void time_control::onDestroy() {
    Time::resetPlayerControl();
}

void time_control::CycleSpeed() {
    float s = Time::playerSpeed();
    // The speed cycles 1, 0.5, 0.25 and back to 1. The thresholds lie midway between those values,
    // so no exact float comparison is needed: 0.5 fails 0.75, passes 0.375 and becomes 0.25.
    Time::setPlayerSpeed(s > 0.75f ? 0.5f : s > 0.375f ? 0.25f : 1.0f);
    refresh();
}

void time_control::TogglePause() {
    Time::setPlayerPaused(!Time::playerPaused());
    refresh();
}

void time_control::StepFrame() {
    Time::requestFrameStep();
}

void time_control::refresh() {
    if (Text* label = speedLabel.get()) {
        float s = Time::playerSpeed();
        // These thresholds match the ones in CycleSpeed; a new speed step has to be added in both
        // places.
        label->setText(s > 0.75f ? "1x" : s > 0.375f ? "1/2x" : "1/4x");
    }
    // The icon shows what the next press does: play while paused, pause while running.
    if (Image* icon = pauseIcon.get())
        icon->sprite = Time::playerPaused() ? playSprite : pauseSprite;
    if (Button* step = stepButton.get()) step->setInteractable(Time::playerPaused());
}

}  // namespace sb
