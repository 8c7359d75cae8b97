// The world's tick lists (components with a frame, late or physics tick, in execution order
// and then scene order) and its per-type lists (scene order). A spawn appends a root tree
// at the end of the scene, so its components go after every other one of their execution
// order: they are merged in without walking the scene or sorting. Freed components are
// swept out in one pass. Only a change of order (a reparent, a component attached to an
// entity the lists already know, a scene switch) takes a full walk.
#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void World::noteEntityCreated(Entity& e) {
    if (!e.parent_) {
        e.unlisted_ = tickLists_.bit | typeLists_.bit;
        for (ListState* s : {&tickLists_, &typeLists_})
            if (!s->full) s->newRoots.push_back(&e);
        return;
    }
    // A child of a tree the lists will walk anyway is found there; one placed under an
    // entity they already listed changes the order.
    e.unlisted_ = e.parent_->unlisted_;
    for (ListState* s : {&tickLists_, &typeLists_})
        if (!(e.unlisted_ & s->bit)) s->full = true;
}

void World::noteComponentAttached(const Component& c) {
    for (ListState* s : {&tickLists_, &typeLists_})
        if (!(c.entity().unlisted_ & s->bit)) s->full = true;
}

void World::noteComponentGone(const Component& c) {
    for (ListState* s : {&tickLists_, &typeLists_})
        if (!s->full && !(c.entity().unlisted_ & s->bit)) s->gone.push_back(&c);
}

std::vector<Component*> World::componentsInSceneOrder(ListState& s) {
    s.full = false;
    s.newRoots.clear();
    s.gone.clear();
    std::vector<Component*> all;
    scene_->forEachEntity([&](Entity& e) {
        e.unlisted_ &= static_cast<unsigned char>(~s.bit);
        for (const auto& c : e.components())
            all.push_back(c.get());
    });
    return all;
}

std::vector<Component*> World::takeNewComponents(ListState& s) {
    std::vector<Component*> out;
    for (const Ref<Entity>& r : s.newRoots)
        if (Entity* root = r.get())
            root->forEachInTree([&](Entity& e) {
                if (!(e.unlisted_ & s.bit)) return;
                e.unlisted_ &= static_cast<unsigned char>(~s.bit);
                for (const auto& c : e.components())
                    out.push_back(c.get());
            });
    s.newRoots.clear();
    return out;
}

void World::sweepGone(ListState& s, std::vector<Component*>& list) const {
    if (s.gone.empty()) return;
    std::erase_if(list, [&](const Component* c) {
        return std::binary_search(s.gone.begin(), s.gone.end(), c);
    });
}

void World::rebuildTickLists() {
    ListState& s = tickLists_;
    if (s.full) {
        updateList_.clear();
        lateList_.clear();
        fixedList_.clear();
        std::vector<Component*> all = componentsInSceneOrder(s);
        std::stable_sort(all.begin(), all.end(), [](const Component* a, const Component* b) {
            return a->componentType().executionOrder < b->componentType().executionOrder;
        });
        for (Component* c : all) {
            const ComponentType& t = c->componentType();
            if (t.hasUpdate) updateList_.push_back(c);
            if (t.hasLateUpdate) lateList_.push_back(c);
            if (t.hasFixedUpdate) fixedList_.push_back(c);
        }
        return;
    }
    if (!s.gone.empty()) {
        std::sort(s.gone.begin(), s.gone.end());
        for (auto* list : {&updateList_, &lateList_, &fixedList_})
            sweepGone(s, *list);
        s.gone.clear();
    }
    if (s.newRoots.empty()) return;
    auto after = [](int order, const Component* c) {
        return order < c->componentType().executionOrder;
    };
    for (Component* c : takeNewComponents(s)) {
        const ComponentType& t = c->componentType();
        for (auto [wanted, list] :
             {std::pair{t.hasUpdate, &updateList_}, std::pair{t.hasLateUpdate, &lateList_},
              std::pair{t.hasFixedUpdate, &fixedList_}})
            if (wanted)
                list->insert(std::upper_bound(list->begin(), list->end(), t.executionOrder, after),
                             c);
    }
}

void World::updateTypeLists() {
    ListState& s = typeLists_;
    if (s.full) {
        byType_.clear();
        for (Component* c : componentsInSceneOrder(s))
            byType_[&c->componentType()].push_back(c);
        return;
    }
    if (!s.gone.empty()) {
        std::sort(s.gone.begin(), s.gone.end());
        for (auto& [type, list] : byType_)
            sweepGone(s, list);
        s.gone.clear();
    }
    if (s.newRoots.empty()) return;
    for (Component* c : takeNewComponents(s))
        byType_[&c->componentType()].push_back(c);
}

const std::vector<Component*>& World::componentsOfType(const ComponentType& type) {
    updateTypeLists();
    static const std::vector<Component*> kNone;
    auto it = byType_.find(&type);
    return it == byType_.end() ? kNone : it->second;
}

}  // namespace sb
