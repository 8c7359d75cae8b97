#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sb {

class World;

// The player's named save slots in one folder: "slot-01.json" .. "slot-12.json", each with
// its picture "slot-01.png" beside it, and one automatic "last session" save per map. Every
// write goes through the safe replace, so the previous good copy of a slot stays readable.
// A deleted slot is kept aside as "slot-NN.json.deleted" until the next delete, so the last
// delete can be undone.
class SaveSlots {
public:
    static constexpr int kCount = 12;
    static constexpr size_t kMaxName = 40;  // bytes of UTF-8

    struct Info {
        bool used = false;
        std::string name;
        std::string map;
        std::string saved;  // "2026-12-25 16:57" (UTC), empty when unknown
        int bodies = 0;
        // Set when the slot's file is there but cannot be read as one of our saves.
        std::string problem;
    };

    explicit SaveSlots(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& folder() const { return folder_; }

    // Slots count from 0; an index outside 0..kCount-1 is refused by every call below.
    std::filesystem::path file(int slot) const;
    std::filesystem::path picture(int slot) const;
    std::filesystem::path lastSession(const std::string& map) const;
    Info info(int slot) const;
    // The first slot without a save, or -1.
    int firstFree() const;

    // Saves the current map into the slot under `name` (empty: the slot's name so far, or
    // the map's name), stamped with the current time.
    bool save(World& world, int slot, const std::string& name, std::string& error) const;
    bool load(World& world, int slot, std::string& error, std::string& note,
              std::vector<std::string>* refused = nullptr) const;
    bool rename(int slot, const std::string& name, std::string& error) const;
    bool remove(int slot, std::string& error) const;
    // Brings back the slot deleted last, while that slot is still free; false otherwise.
    bool undoRemove(int& slot, std::string& error) const;
    // Writes the slot as "exports/<name>.json" beside the slots; `out` is the file written.
    bool exportSlot(int slot, std::filesystem::path& out, std::string& error) const;
    // Checks a save from elsewhere as a load into the current map does (the map is left as
    // it was), then stores it in the first free slot.
    bool importFile(World& world, const std::filesystem::path& from, int& slot,
                    std::string& error) const;

    // The map's state as it is left; nothing is written for a map the player did not change.
    bool saveLastSession(World& world, std::string& error) const;
    bool hasLastSession(const std::string& map) const;
    bool loadLastSession(World& world, std::string& error, std::string& note,
                         std::vector<std::string>* refused = nullptr) const;

private:
    bool checkSlot(int slot, std::string& error) const;
    std::filesystem::path deletedMarker() const;

    std::filesystem::path folder_;
};

// A name as a slot shows it: control characters out, at most kMaxName bytes, never cutting
// a character of several bytes in two; empty when nothing is left.
std::string cleanSlotName(const std::string& name);

}  // namespace sb
