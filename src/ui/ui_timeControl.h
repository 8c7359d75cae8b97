#pragma once

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"

namespace sb {

class Button;
class Image;
class Text;

// The map's time controls: normal, half and quarter speed, the player's own pause (the menu
// still works behind it) and a frame step while paused. They set the player's factors of game
// time, never the game's own time scale, so the settings window, the pause and the
// interstitials keep stopping and restarting the game as before and slow motion survives them.
// Every scene starts at normal speed, and leaving the map takes slow motion along with it.
class ui_timeControl : public Component {
public:
    Ref<Text> speedLabel;
    Ref<Image> pauseIcon;
    Asset<Sprite> pauseSprite;
    Asset<Sprite> playSprite;
    Ref<Button> stepButton;

    static void reflect(TypeBuilder<ui_timeControl>& t);
    void start() override;
    void onDestroy() override;

    // 1 -> 1/2 -> 1/4 -> 1.
    void CycleSpeed();
    void TogglePause();
    void StepFrame();

private:
    void refresh();
};

}  // namespace sb
