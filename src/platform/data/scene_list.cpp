/*
 * Turns a scene folder into a list sorted by index, going by file names and never by contents. The
 * constructor does the work; byIndex and indexOf scan the finished entries. A missing folder gives
 * an empty list, and doubtful numbers are gathered as problems.
 */
#include "platform/data/scene_list.h"

#include <algorithm>
#include <cctype>

namespace sb {

SceneList::SceneList(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file() || item.path().extension() != ".json") continue;
        std::string stem = item.path().stem().string();
        size_t digits = 0;
        while (digits < stem.size() && std::isdigit(static_cast<unsigned char>(stem[digits])))
            ++digits;
        // "03_bridge.json" has two digits, so it becomes index 3 with the name "bridge"; "12.json"
        // and "demo.json" are passed over.
        if (digits == 0 || digits >= stem.size() || stem[digits] != '_') continue;
        // Longer numbers would not fit an index; such a file is no scene of the list.
        if (digits > 6) {
            problems_.push_back("scene " + item.path().filename().string() +
                                ": its number is longer than 6 digits");
            continue;
        }
        int index = std::stoi(stem.substr(0, digits));
        entries_.push_back({index, stem.substr(digits + 1), item.path()});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const SceneEntry& a, const SceneEntry& b) { return a.index < b.index; });
    // Equal indices are neighbours after the sort. Both entries stay, and byIndex returns the
    // first.
    for (size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].index == entries_[i - 1].index)
            problems_.push_back("scenes " + entries_[i - 1].file.filename().string() + " and " +
                                entries_[i].file.filename().string() + " share index " +
                                std::to_string(entries_[i].index));
}

const SceneEntry* SceneList::byIndex(int index) const {
    for (const auto& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

int SceneList::indexOf(const std::filesystem::path& file) const {
    std::error_code ec;
    // equivalent compares the files on disk, so different spellings of one path match.
    for (const auto& e : entries_)
        if (std::filesystem::equivalent(e.file, file, ec)) return e.index;
    return -1;
}

}  // namespace sb
