#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/asset_root.h"
#include "platform/core/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_source.h"
#include "platform/scene/time.h"
#include "platform/scene/world_module.h"

namespace sb {

class AssetCache;
class FrameProfile;
class Component;
class Entity;
class SceneList;
class Template;
struct ComponentType;

struct WorldOptions {
    // Folder that holds scenes/, templates/ and the other assets.
    std::filesystem::path assetRoot = defaultAssetRoot();
    int screenWidth = 1280;
    int screenHeight = 720;
};

// Progress of a scene load that runs over a few frames behind a loading panel.
struct AsyncLoad {
    bool isDone = false;
    bool failed = false;
    float progress = 0.0f;
};

// One running game: the current scene, the template store, time, the engine modules and
// the frame loop that ties them together.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scene& scene() { return *scene_; }
    AssetCache& assets() { return source_->assets(); }
    const SceneList& sceneList();
    const std::filesystem::path& assetRoot() const { return options_.assetRoot; }

    int screenWidth() const { return options_.screenWidth; }
    int screenHeight() const { return options_.screenHeight; }
    void setScreenSize(int w, int h);

    template <class T, class... Args>
    T& addModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *m;
        modules_.push_back({typeid(T), std::move(m)});
        return ref;
    }
    template <class T>
    T* module() const {
        for (const auto& m : modules_)
            if (m.type == typeid(T)) return static_cast<T*>(m.module.get());
        return nullptr;
    }

    // Runs one whole frame after `realElapsed` seconds of real time.
    void frame(float realElapsed);
    // A held world keeps still as a whole: its frames only read input, let the modules fill
    // the overlay and draw. No time passes, no component ticks, nothing starts or goes (an
    // instant replay shows the past over it and lets it go on exactly where it stopped).
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    // Real seconds of the last held frame (capped as frame times are): what a replay plays by.
    float heldFrameSeconds() const { return heldFrameSeconds_; }

    // A new active entity in the current scene.
    Entity* createEntity(std::string name, Entity* parent = nullptr);
    // A copy of a template's prototype, placed in the world (parent space when given).
    Entity* instantiate(const Template& t, Vector3 position, Quaternion rotation,
                        Entity* parent = nullptr);
    // A copy of a live entity with its current component state, at the same placement.
    Entity* instantiate(const Entity& original);
    Entity* instantiate(const Entity& original, Vector3 position, Quaternion rotation);
    // Marks for removal at the end of the frame, or once `delay` seconds of game time passed.
    void destroy(Entity* e, float delay = 0.0f);
    void destroy(Component* c, float delay = 0.0f);

    // Scene loads take effect at the end of the frame. False when there is no such scene.
    bool loadScene(int index);
    bool loadScene(const std::filesystem::path& file);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
    // Loads a scene file right now, replacing the current scene; the loader's errors on failure.
    bool loadSceneNow(const std::filesystem::path& file, std::string* errors = nullptr,
                      int buildIndex = -1);
    int activeSceneIndex() const { return scene_->buildIndex(); }

    // Components of exactly this type in the current scene, in scene order, without walking
    // the scene: the list is rebuilt only after entities or components came or went. It may
    // still hold components marked for destruction this frame; callers check isDestroyed().
    const std::vector<Component*>& componentsOfType(const ComponentType& type);

    // --- used by Entity, Component and the engine modules ---
    // Something moved in the scene's order (a reparent, a scene switch): every list is
    // rebuilt from a walk of the scene.
    void markStructureChanged() {
        tickLists_.full = true;
        typeLists_.full = true;
    }
    // Cheaper notes for the common changes, kept up to date without a scene walk: a new
    // entity (a spawned tree), a component attached, a component about to be freed.
    void noteEntityCreated(Entity& e);
    void noteComponentAttached(const Component& c);
    void noteComponentGone(const Component& c);
    // Brings a component's enabled state in line with its flag and its entity.
    void syncComponent(Component& c);
    // After an entity's active flag or parent changed: refresh its subtree.
    void refreshActivation(Entity& e);
    void addRoutine(Component& owner, Routine::Handle h);
    void stopRoutines(const Component& owner);
    // Brings a freshly built tree (a clone or a loaded scene root) to life.
    void activateTree(Entity& root);
    // Debug overlay counts and the real time the last frame spent in its physics steps.
    int componentCount() const;
    double lastFixedStepSeconds() const { return lastFixedStepSeconds_; }
    // Frames are timed phase by phase into this profile while it is set (null: not timed).
    void setProfile(FrameProfile* profile) { profile_ = profile; }

private:
    // The tick lists and the per-type lists each follow the scene on their own: new root
    // trees since they were last brought up to date are walked and merged in, freed
    // components swept out; a change of order sends them back to a full walk.
    struct ListState {
        explicit ListState(unsigned char b) : bit(b) {}
        unsigned char bit;  // this state's bit in Entity::unlisted_
        bool full = true;
        std::vector<Ref<Entity>> newRoots;
        std::vector<const Component*> gone;
    };
    struct ModuleSlot {
        std::type_index type;
        std::unique_ptr<WorldModule> module;
    };
    struct RoutineRecord {
        Ref<Component> owner;
        const Component* ownerPtr;
        Routine::Handle handle;
        uint64_t suspendedFrame;
        double resumeAt;
    };
    struct DelayedDestroy {
        ObjectId target;
        bool isEntity;
        float remaining;
    };
    struct PendingLoad {
        std::filesystem::path file;
        int buildIndex = -1;
        std::shared_ptr<AsyncLoad> async;
        int stage = 0;
        std::unique_ptr<Scene> staged;
        // Templates the scene names that are not loaded yet: a staged load reads one a frame.
        std::vector<std::string> templates;
        size_t templatesLoaded = 0;
    };

    void runStarts();
    void rebuildTickLists();
    // Every component in scene order; marks every entity listed for `s`.
    std::vector<Component*> componentsInSceneOrder(ListState& s);
    void runRoutines();
    void runDelayedDestroys();
    void processDestroys();
    void processSceneLoad();
    void replacePendingLoad(PendingLoad load);
    // One frame's share of an asynchronous load; true while it needs more frames.
    bool advanceAsyncLoad(PendingLoad& load, std::string& errors);
    void destroyEntityNow(Entity& e);
    void destroyComponentNow(Component& c);
    void tearDownScene();
    void switchToScene(std::unique_ptr<Scene> staged);
    void deliverDisableAndDestroy(Entity& root);
    void scheduleRoutineWait(RoutineRecord& r);
    std::unique_ptr<Scene> buildScene(const std::filesystem::path& file, int buildIndex,
                                      std::string* errors);

    WorldOptions options_;
    bool held_ = false;
    float heldFrameSeconds_ = 0.0f;
    Time time_;
    // Holds the asset cache (and its template store): freed after the scene, before the modules.
    std::unique_ptr<SceneSource> source_;
    std::unique_ptr<Scene> scene_;
    std::vector<ModuleSlot> modules_;

    ListState tickLists_{1};
    ListState typeLists_{2};
    // The components of the new roots, depth-first, marking their entities listed.
    std::vector<Component*> takeNewComponents(ListState& s);
    void sweepGone(ListState& s, std::vector<Component*>& list) const;
    void updateTypeLists();
    // Looked up by type only, never iterated, so the pointer keys cannot change any order.
    std::map<const ComponentType*, std::vector<Component*>> byType_;
    double lastFixedStepSeconds_ = 0.0;
    FrameProfile* profile_ = nullptr;
    std::vector<Component*> updateList_, lateList_, fixedList_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<RoutineRecord> routines_;
    Routine::Handle running_{};
    std::vector<DelayedDestroy> delayed_;
    std::vector<Ref<Entity>> destroyEntities_;
    std::vector<Ref<Component>> destroyComponents_;
    std::optional<PendingLoad> pendingLoad_;
};

}  // namespace sb
