/*
 * Keeps two stacks of player actions and replays them in either direction. Each note function
 * captures what its action needs to be reversed, and push stores it, discards the redo list and
 * enforces the limits. Objects are held through shared records that switch between a live entity
 * and a stored copy, which lets a later undo reach an entity created anew by an earlier one.
 * Joints are stored as descriptions plus the child-index paths of their bodies, and rebuilt after
 * the objects are back. Reports that arrive while apply is running are ignored.
 */
#include "interaction/undo_history.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/clone.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "state/global_otherVals.h"

namespace sb {

namespace {

// Counts the entity itself as well as its descendants, as far as forEachInTree visits them; the
// copy limit is measured in this number.
int treeSize(Entity& e) {
    int n = 0;
    e.forEachInTree([&n](Entity&) { ++n; });
    return n;
}

Entity* entityAt(Entity* root, const std::vector<int>& path) {
    Entity* e = root;
    for (int i : path) {
        // Checked at each level, as the tree may have changed since the path was taken. A path
        // that no longer fits gives null, and the step depending on it is skipped.
        if (!e || i < 0 || i >= static_cast<int>(e->children().size())) return nullptr;
        e = e->children()[static_cast<size_t>(i)];
    }
    return e && !e->isDestroyed() ? e : nullptr;
}

// The list must contain roots, because it is the root of e that is searched for. The const_cast is
// there only to call root() and compare addresses.
bool inTrees(const std::vector<Entity*>& roots, const Entity& e) {
    return std::find(roots.begin(), roots.end(), &const_cast<Entity&>(e).root()) != roots.end();
}

std::vector<int> pathFrom(Entity& root, Entity& target) {
    std::vector<int> path;
    // Climbs from the target to the root, noting each position among its siblings. A target two
    // levels down, second child of a fourth child, gives 1, 3 on the way up and {3, 1} after the
    // reverse. For the root itself the path is empty.
    for (Entity* e = &target; e != &root && e->parent(); e = e->parent()) {
        const auto& siblings = e->parent()->children();
        path.push_back(
            static_cast<int>(std::find(siblings.begin(), siblings.end(), e) - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// Steps share records, so a copy lives until the last step that names it is dropped by trim, push
// or onDestroy.
undo_history::Tracked::~Tracked() {
    drop();
}

// Replaces an older copy rather than adding to it, so a record never owns two. The clone goes into
// store, which has to be set first.
void undo_history::Tracked::keep(Entity& e) {
    drop();
    copy = cloneTree(e, *store, nullptr);
}

void undo_history::Tracked::drop() {
    if (copy) store->discardTree(copy);
    copy = nullptr;
}

void undo_history::reflect(TypeBuilder<undo_history>& t) {
    t.field("maxSteps", &undo_history::maxSteps)
        .field("maxKeptEntities", &undo_history::maxKeptEntities)
        .operation("Undo", &undo_history::Undo)
        .operation("Redo", &undo_history::Redo);
}

void undo_history::onDestroy() {
    done_.clear();
    undone_.clear();
}

undo_history* undo_history::of(World& world) {
    // The static keeps the first answer for good, even a null one, so the type has to be
    // registered before anything is noted.
    static const TypeInfo* type = TypeRegistry::instance().find(typeid(undo_history));
    if (!type) return nullptr;
    for (Component* c : world.componentsOfType(*type))
        if (!c->isDestroyed() && c->isActiveAndEnabled()) return static_cast<undo_history*>(c);
    return nullptr;
}

std::shared_ptr<undo_history::Tracked> undo_history::track(Entity& root) {
    return trackInSteps(root, {});
}

std::shared_ptr<undo_history::Tracked> undo_history::trackInSteps(Entity& root,
                                                                  const std::vector<Step>& extra) {
    // The same object in an earlier step keeps its identity, so a resize recorded before a
    // delete still finds the object once the delete is undone.
    auto find = [&](auto& steps) -> std::shared_ptr<Tracked> {
        for (auto& s : steps) {
            for (auto& t : s.objects)
                if (t->live.get() == &root) return t;
            for (auto& tie : s.ties)
                for (auto* t : {&tie.holder, &tie.other})
                    if (*t && (*t)->live.get() == &root) return *t;
        }
        return nullptr;
    };
    // Recorded steps come first, then the step being built, and only then is a new record made.
    // The redo list is left out, as the push that follows clears it.
    if (auto t = find(done_)) return t;
    if (auto t = find(extra)) return t;
    auto t = std::make_shared<Tracked>();
    t->live = &root;
    t->store = &world().assets().templateStore();
    return t;
}

void undo_history::push(Step step) {
    // A new action starts a new line of history, so the steps that could be redone are dropped,
    // and with them the copies nothing else shares.
    undone_.clear();
    done_.push_back(std::move(step));
    trim();
}

void undo_history::trim() {
    // The oldest steps go first until both limits hold. With maxSteps 50 the 51st push drops one
    // step. When copies alone exceed maxKeptEntities the loop may empty done_, newest step
    // included, and it stops there even if the redo list holds the rest.
    while (!done_.empty() && (static_cast<int>(done_.size()) > std::max(1, maxSteps) ||
                              keptEntities() > maxKeptEntities))
        done_.pop_front();
}

int undo_history::keptEntities() const {
    int n = 0;
    auto count = [&n](const auto& steps) {
        for (const auto& s : steps)
            for (const auto& t : s.objects)
                if (t->copy) n += treeSize(*t->copy);
    };
    count(done_);
    count(undone_);
    return n;
}

void undo_history::noteSpawn(World& world, Entity* root) {
    undo_history* h = root ? of(world) : nullptr;
    // Replay creates entities too, and recording those would clear the very list being replayed.
    if (!h || h->replaying_) return;
    Step s{Kind::Spawn, {h->track(*root)}, {}, {}, {}};
    h->push(std::move(s));
}

void undo_history::noteDelete(World& world, const std::vector<Entity*>& roots) {
    undo_history* h = of(world);
    if (!h || h->replaying_ || roots.empty()) return;
    // Works in three passes: a record for each root, then the ties, then the copies. objects[i]
    // belongs to roots[i], which the last pass relies on.
    Step s{Kind::Delete, {}, {}, {}, {}};
    for (Entity* e : roots)
        s.objects.push_back(h->track(*e));
    // Read while every body is still there; a tie within one object travels in its copy.
    s.ties = h->tiesLeaving(roots, s);
    for (size_t i = 0; i < roots.size(); ++i) {
        s.objects[i]->keep(*roots[i]);
        // From here the record stands for the copy, not the entity. This must follow the tie pass,
        // which recognises objects by their live reference.
        s.objects[i]->live.reset();
    }
    h->push(std::move(s));
}

std::vector<undo_history::Tie> undo_history::tiesLeaving(const std::vector<Entity*>& roots,
                                                         const Step& step) {
    std::vector<Tie> out;
    // The step is not in done_ yet, so it is passed along for lookup. Otherwise a tie could get a
    // record of its own for a deleted object, one that undo would never fill.
    std::vector<Step> pending{step};
    for (Joint* j : playerJoints(world())) {
        RigidBody* other = j->connectedBody();
        if (!other || j->isBroken()) continue;
        Entity& holderRoot = j->entity().root();
        Entity& otherRoot = other->entity().root();
        // Ties inside one object are left out, and so are those that touch none of the deleted
        // trees. A rope between a deleted barrel and a car that stays is kept.
        if (&holderRoot == &otherRoot ||
            (!inTrees(roots, j->entity()) && !inTrees(roots, other->entity())))
            continue;
        Tie t;
        if (describeTie(*j, t, pending)) out.push_back(std::move(t));
    }
    return out;
}

bool undo_history::describeTie(Joint& joint, Tie& t, const std::vector<Step>& extra) {
    // Comes first, so on failure no record is made and the caller can drop the half-filled tie.
    if (!describeJoint(joint, t.joint)) return false;
    Entity& holder = joint.entity();
    t.holder = trackInSteps(holder.root(), extra);
    t.holderPath = pathFrom(holder.root(), holder);
    // Without a second body, other stays empty, which retie and untie read as a rope to the map.
    if (RigidBody* other = joint.connectedBody()) {
        Entity& o = other->entity();
        t.other = trackInSteps(o.root(), extra);
        t.otherPath = pathFrom(o.root(), o);
    }
    return true;
}

void undo_history::noteTie(World& world, Joint& joint) {
    if (undo_history* h = of(world); h && !h->replaying_) h->noteTieStep(Kind::Tie, joint);
}

void undo_history::noteUntie(World& world, Joint& joint) {
    if (undo_history* h = of(world); h && !h->replaying_) h->noteTieStep(Kind::Untie, joint);
}

void undo_history::noteTieStep(Kind kind, Joint& joint) {
    Step s{kind, {}, {}, {}, {}};
    Tie t;
    if (!describeTie(joint, t, {})) return;
    s.ties.push_back(std::move(t));
    push(std::move(s));
}

void undo_history::noteResize(World& world, Entity& target, Vector3 oldScale, Vector3 oldPosition) {
    undo_history* h = of(world);
    if (!h || h->replaying_) return;
    Entity& root = target.root();
    Step s{Kind::Resize, {h->track(root)}, pathFrom(root, target), {}, {}};
    s.scale[0] = oldScale;
    // The target must already have its new scale and position, as they are read from it here for
    // redo.
    s.scale[1] = target.transform().localScale();
    s.position[0] = oldPosition;
    s.position[1] = target.transform().localPosition();
    h->push(std::move(s));
}

void undo_history::noteMaterial(World& world, int oldIndex, int newIndex) {
    undo_history* h = of(world);
    // An unchanged index is not recorded; it would clear the redo list for a step that does
    // nothing.
    if (!h || h->replaying_ || oldIndex == newIndex) return;
    Step s{Kind::Material, {}, {}, {}, {}};
    s.material[0] = oldIndex;
    s.material[1] = newIndex;
    h->push(std::move(s));
}

void undo_history::Undo() {
    if (done_.empty()) return;
    Step step = std::move(done_.back());
    // Taken off before apply and added to the redo list after it, so the step is in neither list
    // while it is replayed.
    done_.pop_back();
    apply(step, true);
    undone_.push_back(std::move(step));
}

void undo_history::Redo() {
    if (undone_.empty()) return;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    apply(step, false);
    done_.push_back(std::move(step));
    // Undo shortens done_, but this lengthens it and may bring new copies, so the limits are
    // applied again.
    trim();
}

void undo_history::apply(Step& step, bool undo) {
    // Set for the whole switch, so what the replay spawns, destroys or sets is not recorded as the
    // player's.
    replaying_ = true;
    switch (step.kind) {
        case Kind::Spawn:
        case Kind::Delete: {
            // Undoing a delete gives true == true and redoing a spawn false == false, so both show
            // the objects; the two mixed cases hide them.
            bool bringBack = (step.kind == Kind::Delete) == undo;
            for (auto& t : step.objects)
                bringBack ? show(*t) : hide(*t);
            // Comes after the loop over the objects, because a tie can join two of them and needs
            // both bodies in the scene.
            if (bringBack)
                for (const Tie& t : step.ties)
                    retie(t);
            break;
        }
        case Kind::Tie:
        case Kind::Untie:
            // For a Tie step undo removes and redo rebuilds; for an Untie step it is the other way
            // round.
            for (const Tie& t : step.ties)
                ((step.kind == Kind::Tie) == undo) ? untie(t) : retie(t);
            break;
        case Kind::Resize:
            if (Entity* e = target(step)) {
                int i = undo ? 0 : 1;
                e->transform().setLocalScale(step.scale[i]);
                e->transform().setLocalPosition(step.position[i]);
            }
            break;
        case Kind::Material:
            global_otherVals::Set_dudeMatVal(step.material[undo ? 0 : 1]);
            break;
    }
    replaying_ = false;
}

void undo_history::hide(Tracked& t) {
    Entity* e = t.live.get();
    if (!e || e->isDestroyed()) {
        // Gone by the game's hand: nothing to take away, nothing to bring back later.
        t.live.reset();
        t.drop();
        return;
    }
    // The copy is taken from the entity as it is now, moved or changed since the step was
    // recorded, and must be complete before the entity is destroyed.
    t.keep(*e);
    t.live.reset();
    world().destroy(e);
}

void undo_history::show(Tracked& t) {
    if (!t.copy || t.live) return;
    // The entity is a new one, but the record is the old one, so other steps sharing it reach the
    // new entity. The copy is then no longer needed.
    t.live = world().instantiate(*t.copy);
    t.drop();
}

Entity* undo_history::target(const Step& step) const {
    // Null when the object is gone or its children no longer match the path; apply then leaves the
    // resize undone.
    return entityAt(step.objects.empty() ? nullptr : step.objects[0]->live.get(), step.path);
}

namespace {

RigidBody* bodyAt(Entity* root, const std::vector<int>& path) {
    Entity* e = entityAt(root, path);
    return e ? e->getComponent<RigidBody>() : nullptr;
}

}  // namespace

void undo_history::retie(const Tie& t) {
    RigidBody* holder = bodyAt(t.holder->live.get(), t.holderPath);
    RigidBody* other = t.other ? bodyAt(t.other->live.get(), t.otherPath) : nullptr;
    // Tells a missing second body from a rope to the map: in both cases other is null, but only
    // the map rope has an empty t.other.
    if (!holder || (t.other && !other)) return;
    for (Joint* j : holder->entity().getComponents<Joint>()) {
        if (!isTie(*j, other, t.joint)) continue;
        // A copy brought back the tie itself; one tied to the body that went is replaced.
        if (!j->lostConnection()) return;
        world().destroy(j);
    }
    makeJoint(*holder, other, t.joint);
}

void undo_history::untie(const Tie& t) {
    RigidBody* holder = bodyAt(t.holder->live.get(), t.holderPath);
    RigidBody* other = t.other ? bodyAt(t.other->live.get(), t.otherPath) : nullptr;
    if (!holder || (t.other && !other)) return;
    for (Joint* j : holder->entity().getComponents<Joint>())
        if (isTie(*j, other, t.joint) && !j->lostConnection()) {
            world().destroy(j);
            return;
        }
}

}  // namespace sb
