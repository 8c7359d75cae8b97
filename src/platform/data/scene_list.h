#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sb {

struct SceneEntry {
    int index;
    std::string name;
    std::filesystem::path file;
};

// The build's scene list: assets/scenes/NN_name.json, in index order. Files whose name
// does not start with a number and an underscore (demo scenes) are not in the list.
class SceneList {
public:
    explicit SceneList(const std::filesystem::path& folder);

    const std::vector<SceneEntry>& entries() const { return entries_; }
    const SceneEntry* byIndex(int index) const;
    // The index of a scene file, or -1 when it is not in the list.
    int indexOf(const std::filesystem::path& file) const;
    int count() const { return static_cast<int>(entries_.size()); }
    // Problems with the list itself (two files with one index).
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<SceneEntry> entries_;
    std::vector<std::string> problems_;
};

}  // namespace sb
