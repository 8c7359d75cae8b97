#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "interaction/joint_description.h"
#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class Joint;
class Scene;
class World;

// The player's undo and redo in a map: spawns (throws and duplicates too), deletes, delete-all,
// resizes, ropes and welds tied and untied, and the ragdoll material choice, kept in memory
// for the scene's life. A rope or weld between two objects comes back with them: an undone
// delete ties the bodies that were tied to what it brings back. A removed
// object waits as a copy beside the templates (the clone machinery copies placement, scale,
// velocities and component state) and comes back from it. Only what the player did is
// recorded; an object that the game itself destroyed (a blast, a black hole, a border) is
// lost to the history, so neither undo nor redo can bring it back.
class tool_undoHistory : public Component {
public:
    int maxSteps = 50;
    // Entities held in copies across every step; past it the oldest steps are forgotten.
    int maxKeptEntities = 5000;

    static void reflect(TypeBuilder<tool_undoHistory>& t);
    void onDestroy() override;

    void Undo();
    void Redo();

    size_t undoCount() const { return done_.size(); }
    size_t redoCount() const { return undone_.size(); }
    int keptEntities() const;

    // What the interaction tools report; each does nothing where the map keeps no history.
    static void noteSpawn(World& world, Entity* root);
    // Before the objects are destroyed: their state now is what an undo brings back.
    static void noteDelete(World& world, const std::vector<Entity*>& roots);
    // After `target` was resized from the given local scale and position.
    static void noteResize(World& world, Entity& target, Vector3 oldScale, Vector3 oldPosition);
    // After the ragdoll material index went from `oldIndex` to `newIndex`.
    static void noteMaterial(World& world, int oldIndex, int newIndex);
    // After the player tied a rope or weld; before they take one away.
    static void noteTie(World& world, Joint& joint);
    static void noteUntie(World& world, Joint& joint);

private:
    // One object as the history knows it: in the scene (`live`), waiting as a copy
    // (`copy`), or neither, once the game took it.
    struct Tracked {
        Ref<Entity> live;
        Entity* copy = nullptr;
        Scene* store = nullptr;
        ~Tracked();
        void keep(Entity& e);
        void drop();
    };
    // A rope or weld between two objects' bodies, each found from its object by child
    // indices. `other` is empty for a rope to the map.
    struct Tie {
        std::shared_ptr<Tracked> holder, other;
        std::vector<int> holderPath, otherPath;
        JointDescription joint;
    };
    enum class Kind { Spawn, Delete, Resize, Material, Tie, Untie };
    struct Step {
        Kind kind;
        std::vector<std::shared_ptr<Tracked>> objects;
        std::vector<int> path;  // Resize: child indices from the object's root to the target
        Vector3 scale[2], position[2];  // Resize: before and after
        int material[2] = {0, 0};       // Material: before and after
        // Tie, Untie: the one tie; Delete: the ties between what went and anything else.
        std::vector<Tie> ties = {};
    };

    static tool_undoHistory* of(World& world);
    std::shared_ptr<Tracked> track(Entity& root);
    void push(Step step);
    void apply(Step& step, bool undo);
    void hide(Tracked& t);
    void show(Tracked& t);
    Entity* target(const Step& step) const;
    void trim();
    std::shared_ptr<Tracked> trackInSteps(Entity& root, const std::vector<Step>& extra);
    bool describeTie(Joint& joint, Tie& out, const std::vector<Step>& extra);
    void noteTieStep(Kind kind, Joint& joint);
    std::vector<Tie> tiesLeaving(const std::vector<Entity*>& roots, const Step& step);
    void retie(const Tie& t);
    void untie(const Tie& t);

    std::deque<Step> done_;
    std::vector<Step> undone_;
    bool replaying_ = false;
};

}  // namespace sb
