/*
 * Connects the replay's on-screen controls to the world's InstantReplay module. update turns a
 * blast offer into a timed prompt; Open starts the replay and swaps the HUD for the panel, and
 * Close undoes both. The other operations change one setting of the module and then call
 * showState, which redraws the labels, icon and bar from the module's own values. The module may
 * be absent, so each user of replay() checks for null.
 */
#include "replay/replay_control.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "replay/instant_replay.h"
#include "ui/lg_textTable.h"

namespace sb {

void replay_control::reflect(TypeBuilder<replay_control>& t) {
    t.field("panel", &replay_control::panel)
        .field("prompt", &replay_control::prompt)
        .field("promptSeconds", &replay_control::promptSeconds, 0.5f, 30.0f)
        .field("speedLabel", &replay_control::speedLabel)
        .field("cameraLabel", &replay_control::cameraLabel)
        .field("clipLabel", &replay_control::clipLabel)
        .field("clipSeconds", &replay_control::clipSeconds, 0.5f, 10.0f)
        .field("playIcon", &replay_control::playIcon)
        .field("playSprite", &replay_control::playSprite)
        .field("pauseSprite", &replay_control::pauseSprite)
        .field("scrubFill", &replay_control::scrubFill)
        .field("joystick", &replay_control::joystick)
        .operation("Open", &replay_control::Open)
        .operation("Close", &replay_control::Close)
        .operation("CycleSpeed", &replay_control::CycleSpeed)
        .operation("TogglePlay", &replay_control::TogglePlay)
        .operation("ToggleCamera", &replay_control::ToggleCamera)
        .operation("Clip", &replay_control::Clip);
}

InstantReplay* replay_control::replay() const {
    return world().module<InstantReplay>();
}

// The remaining time doubles as the prompt's on/off state: zero stops the countdown in update, and
// showing it again restarts the full time.
void replay_control::showPrompt(bool on) {
    promptLeft_ = on ? promptSeconds : 0.0f;
    if (Entity* p = prompt.get()) p->setActive(on);
}

void replay_control::update() {
    InstantReplay* r = replay();
    // Asked before the early return below, because an offer usually comes while no prompt is
    // counting down. Taking the offer also clears it, so one blast prompts once.
    if (r && r->takeBlastOffer()) showPrompt(true);
    if (promptLeft_ <= 0.0f) return;
    // Real time: the offer goes away on time in slow motion and under the player's pause too.
    promptLeft_ -= world().time().unscaledDeltaTime();
    if (promptLeft_ <= 0.0f) showPrompt(false);
}

void replay_control::onDestroy() {
    // The world is held from begin until end, so a replay still on has to be ended before its
    // controls disappear.
    if (InstantReplay* r = replay()) r->end(world());
}

void replay_control::Open() {
    InstantReplay* r = replay();
    if (!r || r->active()) return;
    // Starts before any of the interface is touched, so a refusal leaves the HUD and prompt as
    // they were.
    if (!r->begin(world())) {
        Log::info("replay: nothing recorded yet");
        return;
    }
    showPrompt(false);
    hiddenHud_.clear();
    for (Entity* e : world().scene().findAllWithTag("hud"))
        if (e->activeSelf()) {
            // Only elements that are themselves switched on are remembered; Close would otherwise
            // reveal ones that were already hidden before the replay.
            hiddenHud_.emplace_back(e);
            e->setActive(false);
        }
    onTop_.lift(entity());
    if (Entity* p = panel.get()) p->setActive(true);
    showState(*r);
}

void replay_control::Close() {
    InstantReplay* r = replay();
    if (!r || !r->active()) return;
    if (Entity* p = panel.get()) p->setActive(false);
    onTop_.putBack(entity());
    for (const Ref<Entity>& h : hiddenHud_)
        if (Entity* e = h.get()) e->setActive(true);
    hiddenHud_.clear();
    r->end(world());
}

void replay_control::CycleSpeed() {
    if (InstantReplay* r = replay()) {
        r->cycleSpeed();
        showState(*r);
    }
}

void replay_control::TogglePlay() {
    if (InstantReplay* r = replay()) {
        r->setPlaying(!r->playing());
        showState(*r);
    }
}

void replay_control::ToggleCamera() {
    if (InstantReplay* r = replay()) {
        r->setCameraMode(world(), r->cameraMode() == InstantReplay::CameraMode::Free
                                      ? InstantReplay::CameraMode::Orbit
                                      : InstantReplay::CameraMode::Free);
        showState(*r);
    }
}

void replay_control::Clip() {
    InstantReplay* r = replay();
    if (!r || r->clipping()) return;
    // The result can be ignored: showState reads clipping() from the module, so a clip that did
    // not start leaves the plain label.
    r->startClip(world(), clipSeconds);
    showState(*r);
}

void replay_control::showState(InstantReplay& r) {
    if (Text* label = speedLabel.get()) {
        float s = r.speed();
        // The limits lie midway between the speeds 1, 0.5 and 0.25, so no exact float comparison
        // is needed.
        label->setText(s > 0.75f ? "1x" : s > 0.375f ? "1/2x" : "1/4x");
    }
    if (Text* label = cameraLabel.get()) {
        // The table's lateUpdate does not run while the world is held: translate here.
        bool orbit = r.cameraMode() == InstantReplay::CameraMode::Orbit;
        label->setText(lg_textTable::localized(world(), orbit ? "Orbit" : "Free camera"));
    }
    // The icon shows what a press will do, not the current state: the pause sprite while playing,
    // the play sprite while paused.
    if (Image* icon = playIcon.get()) icon->sprite = r.playing() ? pauseSprite : playSprite;
    if (Text* label = clipLabel.get()) {
        // While a clip is made the button is its progress bar's number.
        std::string clip = lg_textTable::localized(world(), "Clip");
        label->setText(
            r.clipping()
                ? clip + " " +
                      std::to_string(static_cast<int>(std::lround(r.clipProgress() * 100.0f))) + "%"
                : clip);
    }
    if (RectTransform* fill = scrubFill.get())
        fill->anchorMax.x = r.clipping() ? r.clipProgress() : r.progress();
    // Unlike the rest of this method, this feeds the module: the stick is sampled when showState
    // runs, and that direction holds until the next setMove.
    if (Joystick* stick = joystick.get()) r.setMove(stick->direction());
}

}  // namespace sb
