/*
 * Finds where saves live and moves creations between the world and files. Saving dumps the
 * document from writeSave through replaceFile; loading parses a file and hands it to applySave. If
 * the file cannot be read, loadCreation tries the backup beside it and says so in the note.
 */
#include "saves/save_files.h"

#include <cstdlib>

#include "platform/data/json_file.h"
#include "platform/data/safe_file.h"
#include "saves/save_document.h"

namespace sb {

std::filesystem::path savesFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // An empty XDG_DATA_HOME is not absolute either, so it falls through to HOME.
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return base / "sandbox" / "saves";
}

std::filesystem::path savePath(const std::string& name) {
    std::filesystem::path p(name);
    // "." and ".." have no parent path but name folders, so they are not treated as save names.
    if (p.has_parent_path() || name == "." || name == "..") return p;
    std::filesystem::path folder = savesFolder();
    return folder.empty() ? p : folder / p;
}

bool saveCreation(World& world, const std::filesystem::path& file, std::string& error) {
    return replaceFile(file, writeSave(world).dump(1) + "\n", error);
}

bool loadCreation(World& world, const std::filesystem::path& file, std::string& error,
                  std::string& note, std::vector<std::string>* refused) {
    note.clear();
    nlohmann::json doc;
    std::vector<std::string> left;
    auto noteRefused = [&] {
        if (refused) {
            *refused = left;
            return;
        }
        for (const std::string& why : left)
            note += (note.empty() ? "" : "; ") + why;
    };
    if (readJsonFile(file, file.string(), doc, error)) {
        bool ok = applySave(world, doc, file.string(), error, left);
        noteRefused();
        return ok;
    }
    // Only a file that cannot be read at all (cut short, overwritten, lost) falls back: a
    // readable save that is refused (another map, a newer game) is the player's to see.
    std::filesystem::path bak = backupOf(file);
    std::error_code ec;
    std::string bakError;
    // The backup's own faults go to `bakError`, so a failed fallback still reports why the main
    // file could not be read.
    if (!std::filesystem::is_regular_file(bak, ec) ||
        !readJsonFile(bak, bak.string(), doc, bakError) ||
        !applySave(world, doc, bak.string(), bakError, left))
        return false;
    // Set before noteRefused, which appends to the note after "; ".
    note = error + "; loaded the previous copy " + bak.string() + " instead";
    noteRefused();
    return true;
}

}  // namespace sb
