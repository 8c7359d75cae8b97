/*
 * Keeps creations in a fixed number of slots, each a JSON save with an optional picture under the
 * same stem, plus a last-session file per map. Saving takes the document from writeSave, adds a
 * display name and a UTC time, and writes it through replaceFile; loading goes through
 * loadCreation and shares its fallback to the backup. Deleting renames the files and leaves a
 * marker, which undoRemove reads to bring them back. Slots count from 0 in code but from 1 in file
 * names, messages and the marker.
 */
#include "saves/save_slots.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/data/json_file.h"
#include "platform/data/safe_file.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "saves/creations.h"
#include "saves/save_document.h"
#include "saves/save_files.h"

namespace sb {

namespace fs = std::filesystem;

namespace {

// Slot 0 gives "slot-01" and slot 9 gives "slot-10": a single digit gets one zero in front.
std::string slotStem(int slot) {
    std::string n = std::to_string(slot + 1);
    return "slot-" + std::string(n.size() < 2 ? 1 : 0, '0') + n;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// "2026-12-25T16:57:01Z" as a slot shows it: "2026-12-25 16:57".
std::string shownDate(const std::string& stamp) {
    // Sixteen characters reach the end of the minutes, so both substr calls stay in range; a stamp
    // of another shape shows as nothing.
    if (stamp.size() < 16 || stamp[10] != 'T') return "";
    return stamp.substr(0, 10) + " " + stamp.substr(11, 5);
}

// A file name made of the letters and digits of `text` ("Castle #2" -> "Castle-2").
std::string fileNameOf(const std::string& text, const std::string& otherwise) {
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    // A name with no ASCII letter or digit leaves nothing, so the caller's fallback is used as
    // given.
    return out.empty() ? otherwise : out;
}

// "02_Playground" -> "Playground": the map as a player knows it.
std::string mapTitle(const std::string& scene) {
    size_t digits = scene.find_first_not_of("0123456789");
    // A name of digits alone, or one ending at the underscore like "02_", is kept whole, as no
    // title would be left.
    if (digits > 0 && digits != std::string::npos && scene[digits] == '_' &&
        digits + 1 < scene.size())
        return scene.substr(digits + 1);
    return scene;
}

// Whether the player changed the map: something made or deleted, or one of the map's bodies
// moved off its place. A body settling where the map put it is no change of the player's.
bool playerChanged(World& world, const nlohmann::json& doc) {
    // `doc` must come from writeSave: operator[] on a const document requires the key to exist.
    if (!doc["entities"].empty() || !doc["mapChanges"]["deleted"].empty()) return true;
    constexpr float kMoved = 0.05f;
    constexpr float kTurned = 0.9996f;  // |cos| of half of about 3 degrees
    for (const auto& b : Creations::of(world)->mapBodies(world)) {
        if (!b.entity || b.entity->isDestroyed()) continue;
        const Transform& t = b.entity->transform();
        Quaternion q = t.rotation();
        float dot =
            q.x * b.rotation.x + q.y * b.rotation.y + q.z * b.rotation.z + q.w * b.rotation.w;
        // A quaternion and its negative are the same rotation, hence fabs. A turn of 4 degrees
        // gives cos 2° = 0.9994, below the limit, and counts; one of 2 degrees gives 0.9998 and
        // does not.
        if ((t.position() - b.position).magnitude() > kMoved || std::fabs(dot) < kTurned)
            return true;
    }
    return false;
}

bool writeDoc(const fs::path& file, const nlohmann::json& doc, std::string& error) {
    return replaceFile(file, doc.dump(1) + "\n", error);
}

// Bytes of the whole UTF-8 character at `i`, 0 for a broken one.
size_t utf8Length(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    // A character cut off by the end of the string counts as broken, which also keeps the loop
    // below in range.
    if (len == 0 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    return len;
}

}  // namespace

// Drops broken UTF-8 and control characters, cuts at kMaxName bytes, then trims spaces at both
// ends. The result can be empty; callers test for that and pick another name or refuse.
std::string cleanSlotName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        size_t len = utf8Length(name, i);
        if (len == 0) {
            ++i;  // a stray byte of a broken character
            continue;
        }
        bool control = len == 1 && (c < 0x20 || c == 0x7f);
        if (!control) {
            // Stops before a character that does not fit, so the cut never splits one: with 1 byte
            // left, a 2-byte character is left out whole.
            if (out.size() + len > SaveSlots::kMaxName) break;
            out.append(name, i, len);
        }
        i += len;
    }
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

bool SaveSlots::checkSlot(int slot, std::string& error) const {
    if (slot >= 0 && slot < kCount) return true;
    error = "no save slot " + std::to_string(slot + 1) + " (slots are 1.." +
            std::to_string(kCount) + ")";
    return false;
}

fs::path SaveSlots::file(int slot) const {
    return folder_ / (slotStem(slot) + ".json");
}

fs::path SaveSlots::picture(int slot) const {
    return folder_ / (slotStem(slot) + ".png");
}

// The map's name is reduced to letters, digits and dashes, so a slash in it cannot lead to another
// folder: "02_Playground" gives "last-session-02-Playground.json".
fs::path SaveSlots::lastSession(const std::string& map) const {
    return folder_ / ("last-session-" + fileNameOf(map, "map") + ".json");
}

fs::path SaveSlots::deletedMarker() const {
    return folder_ / "deleted-slot.txt";
}

SaveSlots::Info SaveSlots::info(int slot) const {
    Info info;
    std::string error;
    std::error_code ec;
    if (!checkSlot(slot, error) || !fs::exists(file(slot), ec)) return info;
    // Set before the file is read, so a broken save still shows as used, with the reason in
    // `problem`.
    info.used = true;
    nlohmann::json doc;
    if (!readJsonFile(file(slot), file(slot).string(), doc, error) || !doc.is_object()) {
        // JSON that is not an object, such as [], parses without an error text and needs this
        // message.
        info.problem = error.empty() ? "not a saved creation" : error;
        return info;
    }
    auto text = [&](const char* key) {
        auto it = doc.find(key);
        // A missing key or one of another type reads as empty instead of throwing.
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    info.map = text("map");
    info.name = cleanSlotName(text("name"));
    if (info.name.empty()) info.name = mapTitle(info.map);
    info.saved = shownDate(text("saved"));
    if (auto it = doc.find("bodies"); it != doc.end() && it->is_number_integer())
        info.bodies = it->get<int>();
    return info;
}

// A file that exists takes its slot even if it is unreadable; -1 means all are taken.
int SaveSlots::firstFree() const {
    std::error_code ec;
    for (int i = 0; i < kCount; ++i)
        if (!fs::exists(file(i), ec)) return i;
    return -1;
}

bool SaveSlots::save(World& world, int slot, const std::string& name, std::string& error) const {
    if (!checkSlot(slot, error)) return false;
    nlohmann::json doc = writeSave(world);
    std::string shown = cleanSlotName(name);
    // A blank name keeps the one the slot already shows; an empty or unreadable slot takes the
    // map's title. The old file has to be read here, before writeDoc replaces it.
    if (shown.empty()) {
        Info before = info(slot);
        shown =
            before.used && before.problem.empty() ? before.name : mapTitle(world.scene().name());
    }
    doc["name"] = shown;
    doc["saved"] = utcStamp();
    return writeDoc(file(slot), doc, error);
}

bool SaveSlots::load(World& world, int slot, std::string& error, std::string& note,
                     std::vector<std::string>* refused) const {
    if (!checkSlot(slot, error)) return false;
    std::error_code ec;
    // Empty means that the backup is gone too, since loadCreation can still load from it.
    if (!fs::exists(file(slot), ec) && !fs::exists(backupOf(file(slot)), ec)) {
        error = "save slot " + std::to_string(slot + 1) + " is empty";
        return false;
    }
    return loadCreation(world, file(slot), error, note, refused);
}

bool SaveSlots::rename(int slot, const std::string& name, std::string& error) const {
    if (!checkSlot(slot, error)) return false;
    std::string shown = cleanSlotName(name);
    if (shown.empty()) {
        error = "a save needs a name of at least one letter";
        return false;
    }
    nlohmann::json doc;
    if (!readJsonFile(file(slot), file(slot).string(), doc, error)) return false;
    if (!doc.is_object()) {
        error = file(slot).string() + ": not a saved creation";
        return false;
    }
    // The rest of the document, including its time of saving, is written back as read.
    doc["name"] = shown;
    return writeDoc(file(slot), doc, error);
}

bool SaveSlots::remove(int slot, std::string& error) const {
    if (!checkSlot(slot, error)) return false;
    std::error_code ec;
    if (!fs::exists(file(slot), ec)) {
        error = "save slot " + std::to_string(slot + 1) + " is empty";
        return false;
    }
    // Only the last delete can be undone: the one before goes for good now.
    for (int i = 0; i < kCount; ++i) {
        // Every slot is cleared because the single marker can name just one. Removing a missing
        // file is no error.
        fs::remove(fs::path(file(i).string() + ".deleted"), ec);
        fs::remove(fs::path(picture(i).string() + ".deleted"), ec);
    }
    // The save moves first: if that fails, its picture and backup are still in place.
    fs::rename(file(slot), fs::path(file(slot).string() + ".deleted"), ec);
    if (ec) {
        error = "cannot delete " + file(slot).string() + ": " + ec.message();
        return false;
    }
    if (fs::exists(picture(slot), ec))
        fs::rename(picture(slot), fs::path(picture(slot).string() + ".deleted"), ec);
    // The backup goes too, or a load of the empty slot would bring the save back.
    fs::remove(backupOf(file(slot)), ec);
    // The marker's replace tells the platform that the kept files changed.
    return replaceFile(deletedMarker(), std::to_string(slot + 1) + "\n", error);
}

// Reads the slot from the marker ("3" gives slot 2) and renames the kept files back. `slot` is set
// before the later checks, so it can change even when this returns false.
bool SaveSlots::undoRemove(int& slot, std::string& error) const {
    std::string text;
    long which = 0;
    if (!readTextFile(deletedMarker(), deletedMarker().string(), 16, text, error) ||
        std::sscanf(text.c_str(), "%ld", &which) != 1 || which < 1 || which > kCount) {
        error = "there is no deleted save to bring back";
        return false;
    }
    slot = static_cast<int>(which - 1);
    const fs::path kept = file(slot).string() + ".deleted";
    std::error_code ec;
    if (!fs::exists(kept, ec)) {
        error = "there is no deleted save to bring back";
        return false;
    }
    // On POSIX a rename replaces an existing file, so a slot filled since the delete is refused
    // and the kept copy stays.
    if (fs::exists(file(slot), ec)) {
        error = "save slot " + std::to_string(slot + 1) + " holds a new save now";
        return false;
    }
    fs::rename(kept, file(slot), ec);
    if (ec) {
        error = "cannot bring back " + file(slot).string() + ": " + ec.message();
        return false;
    }
    // The save may have had no picture, so a failure here is ignored.
    fs::rename(fs::path(picture(slot).string() + ".deleted"), picture(slot), ec);
    fs::remove(deletedMarker(), ec);
    // No step above goes through replaceFile, so the platform has to be told separately.
    keptFilesChanged();
    return true;
}

bool SaveSlots::exportSlot(int slot, fs::path& out, std::string& error) const {
    if (!checkSlot(slot, error)) return false;
    std::string text;
    // The file's text is passed on rather than dumped from a parsed document, so the export keeps
    // its layout.
    if (!readTextFile(file(slot), file(slot).string(), JsonLimits{}.maxBytes, text, error))
        return false;
    Info i = info(slot);
    if (!i.problem.empty()) {
        error = i.problem;
        return false;
    }
    // "Castle #2" goes to exports/Castle-2.json; a name with no usable characters falls back to
    // the slot's stem.
    out = folder_ / "exports" / (fileNameOf(i.name, slotStem(slot)) + ".json");
    return replaceFile(out, text, error);
}

bool SaveSlots::importFile(World& world, const fs::path& from, int& slot,
                           std::string& error) const {
    nlohmann::json doc;
    // Checked against the current map before a slot is chosen, so a refused file takes none. The
    // creation is stored, not put into the world.
    if (!readJsonFile(from, from.string(), doc, error) ||
        !checkSave(world, doc, from.string(), error))
        return false;
    slot = firstFree();
    if (slot < 0) {
        error = "all " + std::to_string(kCount) + " save slots are taken: delete one first";
        return false;
    }
    // A nameless import is called after its file: "my castle.json" becomes "my-castle".
    if (cleanSlotName(doc.value("name", std::string())).empty())
        doc["name"] = fileNameOf(from.stem().string(), mapTitle(world.scene().name()));
    return writeDoc(file(slot), doc, error);
}

bool SaveSlots::saveLastSession(World& world, std::string& error) const {
    // Must come before playerChanged, which dereferences this pointer. Having nothing to save is
    // not a failure, hence true.
    if (!Creations::of(world)) return true;
    nlohmann::json doc = writeSave(world);
    // An unchanged map writes nothing, so just opening it does not replace the session stored
    // earlier.
    if (!playerChanged(world, doc)) return true;
    doc["name"] = mapTitle(world.scene().name());
    doc["saved"] = utcStamp();
    return writeDoc(lastSession(world.scene().name()), doc, error);
}

bool SaveSlots::hasLastSession(const std::string& map) const {
    std::error_code ec;
    return fs::is_regular_file(lastSession(map), ec);
}

// The world's current scene picks the file, so the right map has to be open before this is called.
bool SaveSlots::loadLastSession(World& world, std::string& error, std::string& note,
                                std::vector<std::string>* refused) const {
    return loadCreation(world, lastSession(world.scene().name()), error, note, refused);
}

}  // namespace sb
