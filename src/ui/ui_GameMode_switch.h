#pragma once

#include <vector>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"

namespace sb {

class Entity;

// Cycles the spawn menu through its game modes; only the current mode's controls show.
class ui_GameMode_switch : public Component {
public:
    std::vector<Asset<Sprite>> GameModes_spr;
    std::vector<Ref<Entity>> GameModes_ui;
    int current_mode = 0;
    int mode_start = 0;

    static void reflect(TypeBuilder<ui_GameMode_switch>& t);
    void start() override;

    void Swith_GameMode();
    int Get_currentGameMode() const { return current_mode; }

private:
    int modeCount() const { return static_cast<int>(GameModes_ui.size()); }
    void showModes();
};

}  // namespace sb
