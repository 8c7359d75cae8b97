#pragma once

#include <string>

namespace sb {

class Entity;

// A template file loaded once into a prototype entity tree in the world's template store.
// World::instantiate copies it into the scene.
class Template {
public:
    static constexpr const char* kAssetKind = "template";

    explicit Template(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // The prototype's root; null only while the file is still being built (a cycle).
    Entity* root() const { return root_; }
    void setRoot(Entity* root) { root_ = root; }

private:
    std::string path_;
    Entity* root_ = nullptr;
};

}  // namespace sb
