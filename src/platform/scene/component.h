#pragma once

#include <coroutine>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/component_type.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

namespace sb {

class Entity;
class Transform;
class World;
class Scene;
class Collider;
struct Collision;
struct TypeInfo;

// Base of every behaviour attached to an entity. The engine calls the hooks below in the
// order of one frame; a type only joins a tick list when it overrides that tick.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    World& world() const;
    Scene& scene() const;
    // What the scene knows of its type; type() adds its fields and operations (defined with
    // the registry, for whoever includes it).
    const ComponentType& componentType() const { return *type_; }
    const TypeInfo& type() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its entity active in the hierarchy: the state in which it ticks.
    bool isActiveAndEnabled() const { return enabledState_; }
    bool isDestroyed() const { return destroyMarked_; }

    // The first live component of type T on this component's entity.
    template <class T>
    T* getComponent() const {
        return dynamic_cast<T*>(
            firstOnEntity([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
    }

    // Runs a timed routine owned by this component: it runs up to its first wait now and
    // dies with the component (or when its entity is switched off).
    void startRoutine(Routine routine);
    void stopAllRoutines();

    // Lifecycle. awake: once, when first active in a scene, even if disabled.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // The creation step: once, before the first frame tick, only when enabled.
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    // Physics reports reach the component whether or not it is enabled.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onDestroy() {}
    // After a clone copied the reflected fields: copy state that is not a field (body
    // velocities, for instance). `source` is the component this one was copied from.
    virtual void onCloned(const Component& source) { (void)source; }
    // Adds run-time state worth seeing from outside (a body's velocity) to a state dump.
    virtual void dumpState(nlohmann::json& out) const { (void)out; }

private:
    Component* firstOnEntity(bool (*matches)(Component*)) const;

    friend class Entity;
    friend class World;
    friend class Scene;
    friend class TypeRegistry;

    Entity* entity_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool enabledState_ = false;  // onEnable delivered and no onDisable since
    bool awoken_ = false;
    bool started_ = false;
    bool destroyMarked_ = false;
    bool destroyDelivered_ = false;
};

// The first live component on an entity that `matches` accepts.
Component* findComponentOfType(Entity* e, bool (*matches)(Component*));

}  // namespace sb
