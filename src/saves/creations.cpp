#include "saves/creations.h"

#include <map>

#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "saves/last_session.h"

namespace sb {

namespace {

bool anyLeft(const std::vector<Ref<Entity>>& parts) {
    for (const auto& p : parts)
        if (p && !p->isDestroyed()) return true;
    return false;
}

std::string namePath(const Entity& e) {
    return e.parent() ? namePath(*e.parent()) + "/" + e.name() : e.name();
}

}  // namespace

Creations* Creations::of(const World& world) {
    return world.module<Creations>();
}

std::vector<Ref<Entity>> Creations::bodiesOf(Entity& root) {
    std::vector<Ref<Entity>> parts;
    // Kinematic ones too: a ragdoll's limbs hang kinematic until it is first pushed.
    for (RigidBody* rb : root.getComponentsInChildren<RigidBody>(true))
        parts.emplace_back(&rb->entity());
    return parts;
}

void Creations::noteMade(World& world, Entity& root, const std::string& templatePath) {
    Creations* c = of(world);
    if (!c) return;
    Made made{templatePath, &root, bodiesOf(root)};
    if (made.parts.empty()) return;
    c->made_.push_back(std::move(made));
    // A spawn before the map's first frame: the map is noted without it.
    c->mapBodies(world);
    // Things deleted by the player leave dead entries behind; sweep them now and then. A thing
    // whose bodies went while the rest of it stays (a pool whose water a black hole took) is
    // kept, so that Delete-all can still clear it.
    if (c->made_.size() > 256 && c->made_.size() % 256 == 0)
        std::erase_if(c->made_, [](const Made& m) {
            return !anyLeft(m.parts) && !(m.root && !m.root->isDestroyed());
        });
}

void Creations::noteCopy(World& world, const Entity& original, Entity& copy) {
    Creations* c = of(world);
    if (!c) return;
    for (const Made& m : c->made_)
        if (m.root.get() == &original) return noteMade(world, copy, m.templatePath);
}

std::vector<const Creations::Made*> Creations::made() const {
    std::vector<const Made*> out;
    for (const Made& m : made_)
        if (anyLeft(m.parts)) out.push_back(&m);
    return out;
}

std::vector<Entity*> Creations::roots() const {
    std::vector<Entity*> out;
    for (const Made& m : made_)
        if (Entity* root = m.root.get(); root && !root->isDestroyed()) out.push_back(root);
    return out;
}

const std::vector<Creations::MapBody>& Creations::mapBodies(World& world) {
    if (mapNoted_) return map_;
    mapNoted_ = true;
    // Bodies of one name path are told apart by their order in the scene.
    std::map<std::string, int> seen;
    world.scene().forEachEntity([&](Entity& e) {
        if (!e.getComponent<RigidBody>()) return;
        for (const Made& m : made_)
            if (m.root.get() == &e.root()) return;
        std::string path = namePath(e);
        int n = seen[path]++;
        const Transform& t = e.transform();
        map_.push_back(
            {path + "#" + std::to_string(n), &e, t.position(), t.rotation(), t.localScale()});
    });
    return map_;
}

void Creations::sceneUnloading(World& world) {
    if (const LastSession* last = world.module<LastSession>()) last->keep(world);
    made_.clear();
    map_.clear();
    mapNoted_ = false;
}

}  // namespace sb
