#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class itemSpawner_v2;

// On the View mode's group of controls: while the group is shown the interaction tool is
// switched off, so the scene is all the player's to look at and taps spawn nothing; the
// armed choice is kept for the return to the spawn mode.
class ui_viewMode : public Component {
public:
    // The scene's interaction tool; found in the scene when left empty.
    Ref<itemSpawner_v2> spawner;

    static void reflect(TypeBuilder<ui_viewMode>& t);
    void onEnable() override;
    void onDisable() override;

private:
    void setToolOn(bool on);
};

}  // namespace sb
