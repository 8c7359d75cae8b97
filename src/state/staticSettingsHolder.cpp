/*
 * Holds the power levels as whole numbers counted from 1 and turns them into multipliers only when
 * asked, through one table per setting. The step methods move a level by one and wrap at the ends.
 */
#include "state/staticSettingsHolder.h"

#include <array>
#include <cstddef>

namespace sb {

namespace {
constexpr std::array<float, 3> kPushMultipliers{0.5f, 1.0f, 1.5f};
// The length has to match the limit 4 in IncreaseExplosion and DecreaseExplosion: a fifth entry
// would never be reached by stepping, and with one fewer, level 4 would give 0.
constexpr std::array<float, 4> kExplosionMultipliers{0.5f, 1.0f, 1.5f, 2.0f};

// Levels index the table from 1; the unsigned compare also sends 0 and below outside.
template <size_t N>
float multiplierOf(int32_t level, const std::array<float, N>& table) {
    // The cast comes before the subtraction, so even the lowest int32_t causes no signed overflow.
    // Level 2 gives index 1; level 0 gives 4294967295, which fails the compare.
    uint32_t index = static_cast<uint32_t>(level) - 1u;
    return index < table.size() ? table[index] : 0.0f;
}
}  // namespace

bool staticSettingsHolder::Get_SoundStatus() {
    return Sound_status;
}

void staticSettingsHolder::Change_SoundStatus() {
    Sound_status = !Sound_status;
}

int32_t staticSettingsHolder::Get_PushValue() {
    return Push_power;
}

void staticSettingsHolder::IncreasePush() {
    Push_power = Push_power == 3 ? 1 : Push_power + 1;
}

void staticSettingsHolder::DecreasePush() {
    Push_power = Push_power == 1 ? 3 : Push_power - 1;
}

float staticSettingsHolder::Get_PushValue_Formatted() {
    return multiplierOf(Push_power, kPushMultipliers);
}

int32_t staticSettingsHolder::Get_ExplosionValue() {
    return Explosion_power;
}

void staticSettingsHolder::IncreaseExplosion() {
    Explosion_power = Explosion_power == 4 ? 1 : Explosion_power + 1;
}

void staticSettingsHolder::DecreaseExplosion() {
    Explosion_power = Explosion_power == 1 ? 4 : Explosion_power - 1;
}

float staticSettingsHolder::Get_ExpValue_Formatted() {
    return multiplierOf(Explosion_power, kExplosionMultipliers);
}

}  // namespace sb
