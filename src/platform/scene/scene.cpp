/*
 * Owns the entities of a scene and keeps their order. Ownership sits in one flat list whose order
 * means nothing, while the root list and each entity's child list hold plain pointers in hierarchy
 * order; creation and deletion must keep them in step. The world is told of new entities and
 * departing components only when the scene is live.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

Scene::Scene(World& world, std::string name, bool live)
    : world_(&world), name_(std::move(name)), live_(live) {}

Scene::~Scene() {
    // Children first, so that no entity outlives the scene's bookkeeping of it.
    while (!roots_.empty())
        deleteTree(roots_.back());
}

Entity* Scene::createEntity(std::string name, Entity* parent) {
    auto owned = std::make_unique<Entity>(*this, std::move(name));
    Entity* e = owned.get();
    e->ownedIndex_ = owned_.size();
    owned_.push_back(std::move(owned));
    if (parent) {
        e->parent_ = parent;
        parent->children_.push_back(e);
    } else {
        roots_.push_back(e);
    }
    if (live_) world_->noteEntityCreated(*e);
    return e;
}

void Scene::removeFrom(std::vector<Entity*>& list, Entity* e) {
    auto it = std::find(list.rbegin(), list.rend(), e);
    // The base() of a reverse iterator lies one past its element, hence the step forward first. An
    // entity that is not in the list is ignored.
    if (it != list.rend()) list.erase(std::next(it).base());
}

void Scene::deleteTree(Entity* e) {
    // Each call takes the child out of this list, which is what ends the loop.
    while (!e->children_.empty())
        deleteTree(e->children_.back());
    if (e->parent_) {
        removeFrom(e->parent_->children_, e);
    } else {
        removeRoot(e);
    }
    if (live_)
        for (const auto& c : e->components_)
            world_->noteComponentGone(*c);
    // Swap-remove keeps deletion cheap in big scenes; the order lives in roots_/children_.
    size_t index = e->ownedIndex_;
    // Deleting A from [A, B, C] moves C into slot 0 and sets its index to 0 before A is freed from
    // the end. An entity that is already last swaps with itself.
    std::swap(owned_[index], owned_.back());
    owned_[index]->ownedIndex_ = index;
    owned_.pop_back();
}

namespace {
// An inactive entity hides its whole subtree from the search unless includeInactive is set.
Entity* findIn(Entity& e, const std::function<bool(Entity&)>& pred, bool includeInactive) {
    if (!includeInactive && !e.activeInHierarchy()) return nullptr;
    if (pred(e)) return &e;
    for (Entity* c : e.children())
        if (Entity* hit = findIn(*c, pred, includeInactive)) return hit;
    return nullptr;
}
}  // namespace

Entity* Scene::find(std::string_view name, bool includeInactive) const {
    for (Entity* r : roots_)
        if (Entity* hit = findIn(
                *r, [&](Entity& e) { return e.name() == name; }, includeInactive))
            return hit;
    return nullptr;
}

Entity* Scene::findWithTag(std::string_view tag) const {
    for (Entity* r : roots_)
        if (Entity* hit = findIn(
                *r, [&](Entity& e) { return e.tag() == tag; }, false))
            return hit;
    return nullptr;
}

std::vector<Entity*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    forEachEntity([&](Entity& e) {
        if (e.activeInHierarchy() && e.tag() == tag) out.push_back(&e);
    });
    return out;
}

void Scene::forEachEntity(const std::function<void(Entity&)>& f) const {
    // Copy of the roots: the visitor may create entities.
    std::vector<Entity*> roots = roots_;
    for (Entity* r : roots)
        r->forEachInTree(f);
}

}  // namespace sb
