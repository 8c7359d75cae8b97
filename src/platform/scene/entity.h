#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace sb {

class Scene;
class World;
struct ComponentType;

// A scene object: name, tag, layer, active flag, a place in a hierarchy, a transform and
// the components that give it behaviour. Entities are owned by their scene.
class Entity : public Object {
public:
    Entity(Scene& scene, std::string name);
    ~Entity() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switches the whole subtree on or off: no ticks, no physics, no drawing while off.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    World& world() const;

    Entity* parent() const { return parent_; }
    const std::vector<Entity*>& children() const { return children_; }
    // The topmost ancestor; the entity itself when it has no parent.
    Entity& root();
    // Re-parents (nullptr = scene root). With `keepWorld` the world placement stays as it was.
    void setParent(Entity* parent, bool keepWorld = true);
    bool isDescendantOf(const Entity& other) const;
    // Direct child by name, or a path "a/b/c" below this entity.
    Entity* findChild(std::string_view path) const;
    // Depth-first search below (and including) this entity.
    Entity* findInDescendants(std::string_view name);

    // Marked for destruction at the end of the frame (or due after a delay).
    bool isDestroyed() const { return destroyMarked_; }

    template <class T>
    T* addComponent();
    Component* addComponent(const ComponentType& type);
    Component* addComponent(const ComponentType& type, std::unique_ptr<Component> made);

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Visits this entity and every descendant, parents before children.
    template <class F>
    void forEachInTree(F&& f);

private:
    friend class Scene;
    friend class World;
    friend class Component;

    Component* attach(std::unique_ptr<Component> c, const ComponentType& type);
    void refreshActiveInHierarchy(bool parentActive);

    Scene* scene_;
    size_t ownedIndex_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true only once placed in a live scene
    bool destroyMarked_ = false;
    // Bits of the world's lists that have not taken in this entity's components yet.
    unsigned char unlisted_ = 0;
    Entity* parent_ = nullptr;
    std::vector<Entity*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

}  // namespace sb

#include "platform/scene/entity_inl.h"
