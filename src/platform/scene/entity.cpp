/*
 * Links entities into a tree and passes their changes on to the world. A parent's child list and
 * the child's parent pointer are updated together, and an entity without a parent sits in its
 * scene's root list instead. Activation is refreshed only when the scene is live; otherwise the
 * flag is just recorded.
 */
#include "platform/scene/entity.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace sb {

Entity::Entity(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

World& Entity::world() const {
    return scene_->world();
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_->isLive()) world().refreshActivation(*this);
}

Entity& Entity::root() {
    Entity* e = this;
    while (e->parent_)
        e = e->parent_;
    return *e;
}

bool Entity::isDescendantOf(const Entity& other) const {
    for (const Entity* e = parent_; e; e = e->parent_)
        if (e == &other) return true;
    return false;
}

void Entity::setParent(Entity* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Refuse cycles: an entity cannot sit below itself.
    if (parent && (parent == this || parent->isDescendantOf(*this))) return;
    // Taken before any link changes, because the world placement depends on the parent the entity
    // hangs from.
    Vector3 worldPos = transform_.position();
    Quaternion worldRot = transform_.rotation();
    Vector3 worldScale = transform_.lossyScale();

    if (parent_) {
        Scene::removeFrom(parent_->children_, this);
    } else {
        scene_->removeRoot(this);
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        scene_->addRoot(this);

    if (keepWorld) {
        Vector3 pos = worldPos, scale = worldScale;
        Quaternion rot = worldRot;
        if (parent_) {
            const Transform& pt = parent_->transform();
            pos = pt.inverseTransformPoint(worldPos);
            rot = Quaternion::inverse(pt.rotation()) * worldRot;
            Vector3 ps = pt.lossyScale();
            // With a parent scale of 2, a world scale of 6 becomes a local 3. On an axis where the
            // parent's scale is 0 the world value is kept, so no infinity or NaN gets into the
            // transform.
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            scale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                     safeDiv(worldScale.z, ps.z)};
        }
        transform_.setLocal(pos, rot, scale);
    } else {
        transform_.markWorldDirty();
    }
    world().markStructureChanged();
    if (scene_->isLive()) world().refreshActivation(*this);
}

// Follows the path one level at a time: "a/b" first looks for a child "a", then for "b" below it.
// Among siblings of the same name the first one wins and there is no backtracking, so a "b" under
// a second "a" is not found. An empty path gives null.
Entity* Entity::findChild(std::string_view path) const {
    const Entity* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Entity* next = nullptr;
        for (Entity* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Entity*>(at);
}

Entity* Entity::findInDescendants(std::string_view name) {
    if (name_ == name) return this;
    for (Entity* c : children_)
        if (Entity* hit = c->findInDescendants(name)) return hit;
    return nullptr;
}

Component* Entity::addComponent(const ComponentType& type) {
    return attach(type.create(), type);
}

Component* Entity::addComponent(const ComponentType& type, std::unique_ptr<Component> made) {
    return attach(std::move(made), type);
}

// The addComponent forms all end here. `c` must not be null. Owner and type are set first, so that
// the world is handed a component that is already linked.
Component* Entity::attach(std::unique_ptr<Component> c, const ComponentType& type) {
    Component* raw = c.get();
    raw->entity_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    if (scene_->isLive()) world().noteComponentAttached(*raw);
    if (activeInHierarchy_) world().syncComponent(*raw);
    return raw;
}

Component* Entity::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->componentType().name == typeName && !c->isDestroyed()) return c.get();
    return nullptr;
}

Component* findComponentOfType(Entity* e, bool (*matches)(Component*)) {
    if (!e) return nullptr;
    for (const auto& c : e->components())
        if (!c->isDestroyed() && matches(c.get())) return c.get();
    return nullptr;
}

}  // namespace sb
