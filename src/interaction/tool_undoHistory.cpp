/*
 * Records player actions as steps and plays them backwards or forwards. The note functions build a
 * step and push it onto done_, which empties undone_; Undo and Redo move the last step from one
 * list to the other through apply. Steps refer to objects through shared Tracked records, so an
 * object that is destroyed and later created anew is still found by the other steps that hold its
 * record. Parts inside an object are found by child indices from its root. While apply runs,
 * replaying_ makes the note functions ignore what the replay itself causes.
 */
#include "interaction/tool_undoHistory.h"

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

int treeSize(Entity& e) {
    int n = 0;
    e.forEachInTree([&n](Entity&) { ++n; });
    return n;
}

// Follows child indices down from root: {1, 0} is the first child of the root's second child, and
// an empty path is the root itself. Gives null when an index no longer fits or the entity found is
// destroyed, so callers must check.
Entity* entityAt(Entity* root, const std::vector<int>& path) {
    Entity* e = root;
    for (int i : path) {
        if (!e || i < 0 || i >= static_cast<int>(e->children().size())) return nullptr;
        e = e->children()[static_cast<size_t>(i)];
    }
    return e && !e->isDestroyed() ? e : nullptr;
}

// Compares the root of e with the list, so the list has to hold tree roots; an entity from inside
// a tree would not match.
bool inTrees(const std::vector<Entity*>& roots, const Entity& e) {
    return std::find(roots.begin(), roots.end(), &const_cast<Entity&>(e).root()) != roots.end();
}

std::vector<int> pathFrom(Entity& root, Entity& target) {
    std::vector<int> path;
    // Walks upwards, so the indices come out deepest first and are reversed at the end. For the
    // third child of the root's first child it collects 2, 0 and returns {0, 2}. The path holds
    // only as long as the order of siblings does.
    for (Entity* e = &target; e != &root && e->parent(); e = e->parent()) {
        const auto& siblings = e->parent()->children();
        path.push_back(
            static_cast<int>(std::find(siblings.begin(), siblings.end(), e) - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// Runs when the last step sharing this record lets go of it, so forgetting steps also frees their
// copies.
tool_undoHistory::Tracked::~Tracked() {
    drop();
}

// An earlier copy is discarded first, so a record owns one copy at most. store must be set by
// then; trackInSteps does that.
void tool_undoHistory::Tracked::keep(Entity& e) {
    drop();
    copy = cloneTree(e, *store, nullptr);
}

void tool_undoHistory::Tracked::drop() {
    if (copy) store->discardTree(copy);
    copy = nullptr;
}

void tool_undoHistory::reflect(TypeBuilder<tool_undoHistory>& t) {
    t.field("maxSteps", &tool_undoHistory::maxSteps)
        .field("maxKeptEntities", &tool_undoHistory::maxKeptEntities)
        .operation("Undo", &tool_undoHistory::Undo)
        .operation("Redo", &tool_undoHistory::Redo);
}

void tool_undoHistory::onDestroy() {
    done_.clear();
    undone_.clear();
}

tool_undoHistory* tool_undoHistory::of(World& world) {
    // Looked up once and then kept, a null result too, so the type must be registered before the
    // first call.
    static const TypeInfo* type = TypeRegistry::instance().find(typeid(tool_undoHistory));
    if (!type) return nullptr;
    for (Component* c : world.componentsOfType(*type))
        if (!c->isDestroyed() && c->isActiveAndEnabled()) return static_cast<tool_undoHistory*>(c);
    return nullptr;
}

std::shared_ptr<tool_undoHistory::Tracked> tool_undoHistory::track(Entity& root) {
    return trackInSteps(root, {});
}

std::shared_ptr<tool_undoHistory::Tracked> tool_undoHistory::trackInSteps(
    Entity& root, const std::vector<Step>& extra) {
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
    // undone_ is not searched, because the push that follows a new record empties it. extra holds
    // a step still being built, whose records are not in done_ yet.
    if (auto t = find(done_)) return t;
    if (auto t = find(extra)) return t;
    auto t = std::make_shared<Tracked>();
    t->live = &root;
    t->store = &world().assets().templateStore();
    return t;
}

void tool_undoHistory::push(Step step) {
    undone_.clear();
    done_.push_back(std::move(step));
    trim();
}

void tool_undoHistory::trim() {
    // Copies in undone_ count towards the limit, but only the oldest done steps are dropped. With
    // a limit of 5000, a delete of 6000 entities empties done_, itself included. A maxSteps of 0
    // or less still allows one step.
    while (!done_.empty() && (static_cast<int>(done_.size()) > std::max(1, maxSteps) ||
                              keptEntities() > maxKeptEntities))
        done_.pop_front();
}

int tool_undoHistory::keptEntities() const {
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

void tool_undoHistory::noteSpawn(World& world, Entity* root) {
    tool_undoHistory* h = root ? of(world) : nullptr;
    // During a replay the spawn comes from show, which must not become a new step or wipe undone_.
    if (!h || h->replaying_) return;
    Step s{Kind::Spawn, {h->track(*root)}, {}, {}, {}};
    h->push(std::move(s));
}

void tool_undoHistory::noteDelete(World& world, const std::vector<Entity*>& roots) {
    tool_undoHistory* h = of(world);
    if (!h || h->replaying_ || roots.empty()) return;
    Step s{Kind::Delete, {}, {}, {}, {}};
    for (Entity* e : roots)
        s.objects.push_back(h->track(*e));
    // Read while every body is still there; a tie within one object travels in its copy.
    s.ties = h->tiesLeaving(roots, s);
    // The live references go only after the ties are read, since trackInSteps matches objects by
    // them. The caller still has to destroy the roots; here they are just copied.
    for (size_t i = 0; i < roots.size(); ++i) {
        s.objects[i]->keep(*roots[i]);
        s.objects[i]->live.reset();
    }
    h->push(std::move(s));
}

std::vector<tool_undoHistory::Tie> tool_undoHistory::tiesLeaving(const std::vector<Entity*>& roots,
                                                                 const Step& step) {
    std::vector<Tie> out;
    // Lets describeTie find the records of the objects being deleted, so a tie and its object
    // share one record and the tie finds the object once it is brought back.
    std::vector<Step> pending{step};
    for (Joint* j : playerJoints(world())) {
        RigidBody* other = j->connectedBody();
        // A joint with no other body hangs on its holder alone, so there is no second object to
        // tie again.
        if (!other || j->isBroken()) continue;
        Entity& holderRoot = j->entity().root();
        Entity& otherRoot = other->entity().root();
        // Kept only when the ends have different roots and at least one is being deleted: a crate
        // welded to a wall counts when the crate goes, two bodies under one root do not.
        if (&holderRoot == &otherRoot ||
            (!inTrees(roots, j->entity()) && !inTrees(roots, other->entity())))
            continue;
        Tie t;
        if (describeTie(*j, t, pending)) out.push_back(std::move(t));
    }
    return out;
}

bool tool_undoHistory::describeTie(Joint& joint, Tie& t, const std::vector<Step>& extra) {
    // Refused before any record is made, so a joint that can't be described leaves the history
    // untouched.
    if (!describeJoint(joint, t.joint)) return false;
    Entity& holder = joint.entity();
    t.holder = trackInSteps(holder.root(), extra);
    t.holderPath = pathFrom(holder.root(), holder);
    if (RigidBody* other = joint.connectedBody()) {
        Entity& o = other->entity();
        t.other = trackInSteps(o.root(), extra);
        t.otherPath = pathFrom(o.root(), o);
    }
    return true;
}

void tool_undoHistory::noteTie(World& world, Joint& joint) {
    if (tool_undoHistory* h = of(world); h && !h->replaying_) h->noteTieStep(Kind::Tie, joint);
}

void tool_undoHistory::noteUntie(World& world, Joint& joint) {
    if (tool_undoHistory* h = of(world); h && !h->replaying_) h->noteTieStep(Kind::Untie, joint);
}

void tool_undoHistory::noteTieStep(Kind kind, Joint& joint) {
    Step s{kind, {}, {}, {}, {}};
    Tie t;
    if (!describeTie(joint, t, {})) return;
    s.ties.push_back(std::move(t));
    push(std::move(s));
}

void tool_undoHistory::noteResize(World& world, Entity& target, Vector3 oldScale,
                                  Vector3 oldPosition) {
    tool_undoHistory* h = of(world);
    if (!h || h->replaying_) return;
    Entity& root = target.root();
    Step s{Kind::Resize, {h->track(root)}, pathFrom(root, target), {}, {}};
    s.scale[0] = oldScale;
    // The new values are read from the target, so the call has to come after the resize. Index 0
    // is before and 1 after, as apply expects.
    s.scale[1] = target.transform().localScale();
    s.position[0] = oldPosition;
    s.position[1] = target.transform().localPosition();
    h->push(std::move(s));
}

void tool_undoHistory::noteMaterial(World& world, int oldIndex, int newIndex) {
    tool_undoHistory* h = of(world);
    if (!h || h->replaying_ || oldIndex == newIndex) return;
    Step s{Kind::Material, {}, {}, {}, {}};
    s.material[0] = oldIndex;
    s.material[1] = newIndex;
    h->push(std::move(s));
}

void tool_undoHistory::Undo() {
    if (done_.empty()) return;
    Step step = std::move(done_.back());
    // The step leaves done_ before it is applied, so neither list holds it during the replay.
    done_.pop_back();
    apply(step, true);
    undone_.push_back(std::move(step));
}

void tool_undoHistory::Redo() {
    if (undone_.empty()) return;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    apply(step, false);
    done_.push_back(std::move(step));
    // done_ has grown again, and a delete done anew has made copies, so the limits are checked
    // here.
    trim();
}

void tool_undoHistory::apply(Step& step, bool undo) {
    replaying_ = true;
    switch (step.kind) {
        case Kind::Spawn:
        case Kind::Delete: {
            // True for a delete undone and a spawn redone; false for a spawn undone and a delete
            // redone.
            bool bringBack = (step.kind == Kind::Delete) == undo;
            for (auto& t : step.objects)
                bringBack ? show(*t) : hide(*t);
            // Ties wait until every object is back, since both of their ends may be among them.
            if (bringBack)
                for (const Tie& t : step.ties)
                    retie(t);
            break;
        }
        case Kind::Tie:
        case Kind::Untie:
            // A tie undone and an untie redone remove the joint; the other two cases make it
            // again.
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

void tool_undoHistory::hide(Tracked& t) {
    Entity* e = t.live.get();
    if (!e || e->isDestroyed()) {
        // Gone by the game's hand: nothing to take away, nothing to bring back later.
        t.live.reset();
        t.drop();
        return;
    }
    // Copied afresh each time, so show brings back the state at this moment. The copy has to come
    // before the destroy.
    t.keep(*e);
    t.live.reset();
    world().destroy(e);
}

void tool_undoHistory::show(Tracked& t) {
    // Nothing to do when the game took the object, as no copy is left, or when it is already in
    // the scene.
    if (!t.copy || t.live) return;
    t.live = world().instantiate(*t.copy);
    t.drop();
}

Entity* tool_undoHistory::target(const Step& step) const {
    return entityAt(step.objects.empty() ? nullptr : step.objects[0]->live.get(), step.path);
}

namespace {

RigidBody* bodyAt(Entity* root, const std::vector<int>& path) {
    Entity* e = entityAt(root, path);
    return e ? e->getComponent<RigidBody>() : nullptr;
}

}  // namespace

void tool_undoHistory::retie(const Tie& t) {
    RigidBody* holder = bodyAt(t.holder->live.get(), t.holderPath);
    RigidBody* other = t.other ? bodyAt(t.other->live.get(), t.otherPath) : nullptr;
    // A tie that had a second body must find it again; otherwise a null here would be taken for a
    // rope to the map.
    if (!holder || (t.other && !other)) return;
    for (Joint* j : holder->entity().getComponents<Joint>()) {
        if (!isTie(*j, other, t.joint)) continue;
        // A copy brought back the tie itself; one tied to the body that went is replaced.
        if (!j->lostConnection()) return;
        world().destroy(j);
    }
    makeJoint(*holder, other, t.joint);
}

void tool_undoHistory::untie(const Tie& t) {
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
