#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

class Entity;
class World;

// The entities of one loaded scene (or of the template store, which never ticks).
class Scene {
public:
    Scene(World& world, std::string name, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void setBuildIndex(int index) { buildIndex_ = index; }
    // A live scene ticks; the template store and a scene still being loaded do not.
    bool isLive() const { return live_; }

    // A new entity, not yet active: World::createEntity is the game's way to make one.
    Entity* createEntity(std::string name, Entity* parent = nullptr);

    const std::vector<Entity*>& roots() const { return roots_; }
    size_t entityCount() const { return owned_.size(); }

    // Depth-first searches over active entities (or all of them with includeInactive).
    Entity* find(std::string_view name, bool includeInactive = false) const;
    Entity* findWithTag(std::string_view tag) const;
    std::vector<Entity*> findAllWithTag(std::string_view tag) const;
    void forEachEntity(const std::function<void(Entity&)>& f) const;

    // Frees a tree without delivering any hook: only for scenes that are not live (a load
    // that failed half-way). World::destroy is the way everywhere else.
    void discardTree(Entity* e) { deleteTree(e); }

private:
    friend class Entity;
    friend class World;

    void addRoot(Entity* e) { roots_.push_back(e); }
    // Takes an entity out of a list of siblings, searching from the end: teardown and
    // despawns mostly remove the newest entities.
    static void removeFrom(std::vector<Entity*>& list, Entity* e);
    void removeRoot(Entity* e) { removeFrom(roots_, e); }
    // Frees an entity and its subtree now; the caller has delivered every hook first.
    void deleteTree(Entity* e);

    World* world_;
    std::string name_;
    int buildIndex_ = -1;
    bool live_;
    std::vector<std::unique_ptr<Entity>> owned_;
    std::vector<Entity*> roots_;
};

}  // namespace sb
