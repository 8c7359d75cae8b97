#pragma once

#include <filesystem>

#include "platform/scene/world_module.h"
#include "saves/save_slots.h"

namespace sb {

// Leaving a map keeps what the player made there in the map's "last session" save, which
// the save panel offers on the next visit. Creations keeps it as the scene unloads, while
// the map's state is still known, whichever module was added first.
class LastSession final : public WorldModule {
public:
    explicit LastSession(std::filesystem::path folder) : slots_(std::move(folder)) {}

    static const SaveSlots* slotsOf(const World& world);
    const SaveSlots& slots() const { return slots_; }

    // Writes the map's last session; a failure is logged, never in the way of leaving.
    void keep(World& world) const;

private:
    SaveSlots slots_;
};

}  // namespace sb
