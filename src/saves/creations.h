#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"

namespace sb {

class Entity;
class World;

// What the player made in the current map, and the map's own bodies as the map was loaded:
// what a save writes. Each made thing remembers the template it came from, so a save names
// it by path; a copy of a made thing is a thing of the same template. The map's bodies are
// known by a key of their names from the scene root, the same in every load of the map.
class Creations final : public WorldModule {
public:
    struct Made {
        std::string templatePath;
        Ref<Entity> root;
        // Every entity of it with a body when it was made, in tree order (a ragdoll's limbs
        // leave its tree later).
        std::vector<Ref<Entity>> parts;
    };
    struct MapBody {
        std::string key;
        Ref<Entity> entity;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    static Creations* of(const World& world);
    // Something the player just made from a template (a no-op in a world without the module).
    static void noteMade(World& world, Entity& root, const std::string& templatePath);
    // A copy of `original`; counts when the original is something the player made.
    static void noteCopy(World& world, const Entity& original, Entity& copy);
    // The bodies of an entity tree in the order noteMade lists them.
    static std::vector<Ref<Entity>> bodiesOf(Entity& root);

    // Things made that still have a body in the scene, oldest first.
    std::vector<const Made*> made() const;
    // The roots of the things made that are still in the scene, bodies or not.
    std::vector<Entity*> roots() const;
    // The map's own bodies, noted on first use after a scene load.
    const std::vector<MapBody>& mapBodies(World& world);

    void processInput(World& world) override { mapBodies(world); }
    void sceneUnloading(World& world) override;

private:
    std::vector<Made> made_;
    std::vector<MapBody> map_;
    bool mapNoted_ = false;
};

}  // namespace sb
