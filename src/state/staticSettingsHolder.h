#pragma once

#include <cstdint>

namespace sb {

// Process-wide settings: the sound switch, the push and explosion power levels and the map
// chosen in the map selection. Never instantiated; the values start from their defaults at
// every launch, survive scene loads and are never stored.
class staticSettingsHolder {
public:
    staticSettingsHolder() = delete;

    static bool Get_SoundStatus();
    static void Change_SoundStatus();

    static int32_t Get_PushValue();
    // 3 wraps to 1.
    static void IncreasePush();
    // 1 wraps to 3.
    static void DecreasePush();
    // 0.5, 1.0 or 1.5; 0.0 for a level outside the table.
    static float Get_PushValue_Formatted();

    static int32_t Get_ExplosionValue();
    // 4 wraps to 1.
    static void IncreaseExplosion();
    // 1 wraps to 4.
    static void DecreaseExplosion();
    // 0.5, 1.0, 1.5 or 2.0; 0.0 for a level outside the table.
    static float Get_ExpValue_Formatted();

    // Written directly by the settings panel and the map selection.
    static inline int32_t Explosion_power = 2;
    static inline int32_t map_selected = 0;

private:
    static inline bool Sound_status = true;
    static inline int32_t Push_power = 2;
};

}  // namespace sb
