/*
 * Adds and looks up components by C++ type. Matching goes through dynamic_cast, so asking for a
 * base class also finds components derived from it, and those marked destroyed are passed over.
 */
#pragma once

// Template members of Entity and Component; included at the end of entity.h.
#include "platform/scene/component_type.h"

namespace sb {

template <class T>
T* Entity::addComponent() {
    const ComponentType& type = componentTypeOf<T>();
    return static_cast<T*>(attach(std::make_unique<T>(), type));
}

template <class T>
T* Entity::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
}

// Checks this entity first, then each child's subtree in order. An inactive entity only has its
// own components skipped; the search still goes down to its children.
template <class T>
T* Entity::getComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = getComponent<T>()) return t;
    for (Entity* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<Entity*>(this)->forEachInTree([&](Entity& e) {
        if (!includeInactive && !e.activeInHierarchy()) return;
        for (T* t : e.getComponents<T>())
            out.push_back(t);
    });
    return out;
}

template <class T>
T* Entity::getComponentInParent() const {
    for (const Entity* e = this; e; e = e->parent_)
        if (T* t = e->getComponent<T>()) return t;
    return nullptr;
}

// The size and the element are read afresh each round, as a visitor that adds children may move
// the vector's storage. Removing a child during the visit would shift the later ones and skip one.
template <class F>
void Entity::forEachInTree(F&& f) {
    f(*this);
    // Index loop: the visitor may add children (they are visited too).
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->forEachInTree(f);
}

}  // namespace sb
