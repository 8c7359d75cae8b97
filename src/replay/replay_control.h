#pragma once

#include <vector>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"
#include "ui/canvas_on_top.h"

namespace sb {

class Entity;
class Image;
class InstantReplay;
class Joystick;
class RectTransform;
class Text;

// The replay's controls on the map's HUD: the replay button of the time bar, the offer that
// pops up after a big blast and goes away by itself, and the replay panel (close, play and
// pause, speed, camera, the scrub bar, a joystick for the free camera). The map's HUD (what
// is tagged "hud") goes away while the replay runs and comes back as it was. The world is
// held meanwhile, so the panel is brought up to date by the replay itself.
class replay_control : public Component {
public:
    Ref<Entity> panel;
    Ref<Entity> prompt;
    float promptSeconds = 4.0f;
    Ref<Text> speedLabel;
    Ref<Text> cameraLabel;
    Ref<Text> clipLabel;
    // How much of the end of the recording a clip takes, in seconds of game time.
    float clipSeconds = 10.0f;
    Ref<Image> playIcon;
    Asset<Sprite> playSprite;
    Asset<Sprite> pauseSprite;
    Ref<RectTransform> scrubFill;
    Ref<Joystick> joystick;

    static void reflect(TypeBuilder<replay_control>& t);
    void update() override;
    void onDestroy() override;

    void Open();
    void Close();
    void CycleSpeed();
    void TogglePlay();
    void ToggleCamera();
    // Plays the replay once through for a clip, which the window or the page records.
    void Clip();

    // Called by the replay every frame it shows: labels, the scrub bar, the joystick.
    void showState(InstantReplay& replay);
    bool promptShown() const { return promptLeft_ > 0.0f; }

private:
    InstantReplay* replay() const;
    void showPrompt(bool on);

    float promptLeft_ = 0.0f;
    CanvasOnTop onTop_;
    // The map's HUD put away for the replay, to bring back as it was.
    std::vector<Ref<Entity>> hiddenHud_;
};

}  // namespace sb
