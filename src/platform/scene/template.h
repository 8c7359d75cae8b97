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
    void setRoot(Entity* root, int entityCount, int height) {
        root_ = root;
        entityCount_ = entityCount;
        height_ = height;
    }
    // Entities one copy adds and levels it spans: what a placement costs the loader's limits.
    int entityCount() const { return entityCount_; }
    int height() const { return height_; }

private:
    std::string path_;
    Entity* root_ = nullptr;
    int entityCount_ = 0;
    int height_ = 0;
};

}  // namespace sb
