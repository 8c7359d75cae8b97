#include "platform/scene/world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/data/scene_list.h"
#include "platform/data/scene_loader.h"
#include "platform/data/template.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/clone.h"
#include "platform/scene/entity.h"
#include "platform/scene/frame_profile.h"

namespace sb {

World::World(WorldOptions options)
    : options_(std::move(options)),
      assets_(std::make_unique<AssetCache>(*this)),
      scene_(std::make_unique<Scene>(*this, "empty", true)) {
    registerTemplateLoader();
}

World::~World() {
    tearDownScene();
    scene_.reset();
    assets_.reset();
    // Modules go last, in reverse: components above released their backend objects.
    while (!modules_.empty())
        modules_.pop_back();
}

const SceneList& World::sceneList() {
    if (!sceneList_) sceneList_ = std::make_unique<SceneList>(options_.assetRoot / "scenes");
    return *sceneList_;
}

void World::setScreenSize(int w, int h) {
    options_.screenWidth = std::max(1, w);
    options_.screenHeight = std::max(1, h);
}

// ---------------------------------------------------------------------------------------
// The frame

namespace {

// Adds the time since the last mark to a phase of the attached profile, if there is one.
class PhaseClock {
public:
    explicit PhaseClock(FrameProfile* p) : profile_(p) {
        if (profile_) {
            profile_->beginFrame();
            start_ = last_ = std::chrono::steady_clock::now();
        }
    }
    void mark(FrameProfile::Phase phase) {
        if (!profile_) return;
        auto now = std::chrono::steady_clock::now();
        profile_->add(phase, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }
    void markModule(std::type_index type) {
        if (profile_) mark(profile_->phaseOf(type));
    }
    void finish() {
        if (profile_) profile_->endFrame(std::chrono::duration<double>(last_ - start_).count());
    }

private:
    FrameProfile* profile_;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace

void World::frame(float realElapsed) {
    PhaseClock clock(profile_);
    if (held_) {
        heldFrameSeconds_ = std::isfinite(realElapsed)
                                ? std::clamp(realElapsed, 0.0f, Time::kMaxFrameTime)
                                : 0.0f;
        for (auto& m : modules_) {
            m.module->processInput(*this);
            clock.markModule(m.type);
        }
        for (auto& m : modules_) {
            m.module->lateFrame(*this);
            clock.markModule(m.type);
        }
        for (auto& m : modules_) {
            m.module->render(*this);
            clock.markModule(m.type);
        }
        clock.finish();
        return;
    }
    int fixedSteps = time_.beginFrame(realElapsed);

    for (auto& m : modules_) {
        m.module->processInput(*this);
        clock.mark(FrameProfile::Input);
    }
    runStarts();
    clock.mark(FrameProfile::Components);

    auto fixedBegin = std::chrono::steady_clock::now();
    for (int i = 0; i < fixedSteps; ++i) {
        time_.setInFixedStep(true);
        rebuildTickLists();
        for (size_t k = 0; k < fixedList_.size(); ++k) {
            Component* c = fixedList_[k];
            if (c->started_ && c->enabledState_) c->fixedUpdate();
        }
        clock.mark(FrameProfile::Components);
        for (auto& m : modules_) {
            m.module->fixedStep(*this, Time::kFixedDeltaTime);
            clock.markModule(m.type);
        }
        time_.setInFixedStep(false);
    }
    lastFixedStepSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - fixedBegin).count();

    rebuildTickLists();
    for (size_t k = 0; k < updateList_.size(); ++k) {
        Component* c = updateList_[k];
        if (c->started_ && c->enabledState_) c->update();
    }

    runRoutines();
    runDelayedDestroys();

    rebuildTickLists();
    for (size_t k = 0; k < lateList_.size(); ++k) {
        Component* c = lateList_[k];
        if (c->started_ && c->enabledState_) c->lateUpdate();
    }
    clock.mark(FrameProfile::Components);
    for (auto& m : modules_) {
        m.module->lateFrame(*this);
        clock.markModule(m.type);
    }

    processDestroys();
    clock.mark(FrameProfile::Engine);
    for (auto& m : modules_) {
        m.module->endFrame(*this);
        clock.markModule(m.type);
    }
    processSceneLoad();
    clock.mark(FrameProfile::Engine);

    for (auto& m : modules_) {
        m.module->render(*this);
        clock.markModule(m.type);
    }
    clock.finish();
}

void World::runStarts() {
    // Creation steps honour the execution order across the whole scene, not only within one
    // entity tree: a scene's default-language setter runs before the labels that read it.
    std::stable_sort(pendingStart_.begin(), pendingStart_.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b) {
                         const Component* ca = a.get();
                         const Component* cb = b.get();
                         int oa = ca ? ca->type().executionOrder : 0;
                         int ob = cb ? cb->type().executionOrder : 0;
                         return oa < ob;
                     });
    // Index loop: a creation step may instantiate more, and those start in this frame too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || !c->enabledState_) continue;
        c->started_ = true;
        c->start();
    }
    // Keep the ones still waiting to be switched on.
    std::erase_if(pendingStart_, [](const Ref<Component>& r) {
        Component* c = r.get();
        return !c || c->started_;
    });
}

int World::componentCount() const {
    int n = 0;
    scene_->forEachEntity([&](Entity& e) { n += static_cast<int>(e.components().size()); });
    return n;
}

// ---------------------------------------------------------------------------------------
// Activation

void World::syncComponent(Component& c) {
    Entity& e = *c.entity_;
    if (!e.scene().isLive()) return;
    bool active = e.activeInHierarchy() && !c.destroyDelivered_;
    if (active && !c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    bool want = active && c.enabled_ && e.activeInHierarchy();
    if (want && !c.enabledState_) {
        c.enabledState_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!want && c.enabledState_) {
        c.enabledState_ = false;
        c.onDisable();
    }
    if (!e.activeInHierarchy()) stopRoutines(c);
}

void World::refreshActivation(Entity& e) {
    bool parentActive = e.parent_ ? e.parent_->activeInHierarchy_ : true;
    bool now = parentActive && e.activeSelf_;
    if (now == e.activeInHierarchy_ && !now) return;
    // Set every flag of the subtree first, then deliver hooks in execution order.
    std::vector<Component*> touched;
    std::function<void(Entity&, bool)> walk = [&](Entity& x, bool above) {
        bool was = x.activeInHierarchy_;
        x.activeInHierarchy_ = above && x.activeSelf_;
        if (was != x.activeInHierarchy_)
            for (const auto& c : x.components_)
                touched.push_back(c.get());
        for (Entity* child : x.children_)
            walk(*child, x.activeInHierarchy_);
    };
    walk(e, parentActive);
    if (touched.empty()) return;
    std::stable_sort(touched.begin(), touched.end(), [](const Component* a, const Component* b) {
        return a->type().executionOrder < b->type().executionOrder;
    });
    std::vector<Ref<Component>> refs(touched.begin(), touched.end());
    for (auto& r : refs)
        if (Component* c = r.get()) syncComponent(*c);
}

void World::activateTree(Entity& root) {
    if (!root.scene().isLive()) return;
    // A fresh tree reads as inactive everywhere; refreshActivation turns on what should be.
    refreshActivation(root);
}

Entity* World::createEntity(std::string name, Entity* parent) {
    Entity* e = scene_->createEntity(std::move(name), parent);
    activateTree(*e);
    return e;
}

Entity* World::instantiate(const Template& t, Vector3 position, Quaternion rotation,
                           Entity* parent) {
    if (!t.root()) {
        Log::error("cannot instantiate template \"" + t.path() + "\": it has no entities");
        return nullptr;
    }
    Entity* e = cloneTree(*t.root(), *scene_, parent);
    if (parent)
        e->transform().setLocal(position, rotation, e->transform().localScale());
    else
        e->transform().setPositionAndRotation(position, rotation);
    activateTree(*e);
    return e;
}

Entity* World::instantiate(const Entity& original) {
    return instantiate(original, original.transform().position(), original.transform().rotation());
}

Entity* World::instantiate(const Entity& original, Vector3 position, Quaternion rotation) {
    Entity* e = cloneTree(original, *scene_, nullptr);
    // The copy stands at the root, so its local scale takes the original's world scale.
    e->transform().setLocal(position, rotation, original.transform().lossyScale());
    activateTree(*e);
    return e;
}

// ---------------------------------------------------------------------------------------
// Destruction

void World::destroy(Entity* e, float delay) {
    if (!e) return;
    if (delay > 0.0f) {
        delayed_.push_back({e->objectId(), true, delay});
        return;
    }
    if (e->destroyMarked_) return;
    e->forEachInTree([](Entity& x) { x.destroyMarked_ = true; });
    destroyEntities_.push_back(e);
}

void World::destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0.0f) {
        delayed_.push_back({c->objectId(), false, delay});
        return;
    }
    if (c->destroyMarked_) return;
    c->destroyMarked_ = true;
    destroyComponents_.push_back(c);
}

void World::runDelayedDestroys() {
    float dt = time_.deltaTime();
    if (delayed_.empty() || dt <= 0.0f) return;
    std::vector<DelayedDestroy> due;
    for (auto& d : delayed_) {
        d.remaining -= dt;
        if (d.remaining <= 0.0f) due.push_back(d);
    }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return d.remaining <= 0.0f; });
    for (auto& d : due) {
        Object* o = Object::find(d.target);
        if (!o) continue;
        if (d.isEntity)
            destroy(static_cast<Entity*>(o));
        else
            destroy(static_cast<Component*>(o));
    }
}

void World::deliverDisableAndDestroy(Entity& root) {
    std::vector<Ref<Component>> comps;
    root.forEachInTree([&](Entity& x) {
        x.activeInHierarchy_ = false;
        for (const auto& c : x.components_)
            comps.push_back(c.get());
    });
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        stopRoutines(*c);
        if (c->enabledState_) {
            c->enabledState_ = false;
            c->onDisable();
        }
    }
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->destroyDelivered_) continue;
        c->destroyDelivered_ = true;
        if (c->awoken_) c->onDestroy();
    }
}

void World::destroyEntityNow(Entity& e) {
    deliverDisableAndDestroy(e);
    e.scene().deleteTree(&e);
}

void World::destroyComponentNow(Component& c) {
    stopRoutines(c);
    if (c.enabledState_) {
        c.enabledState_ = false;
        c.onDisable();
    }
    if (!c.destroyDelivered_) {
        c.destroyDelivered_ = true;
        if (c.awoken_) c.onDestroy();
    }
    noteComponentGone(c);
    auto& list = c.entity_->components_;
    std::erase_if(list, [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::processDestroys() {
    // onDestroy handlers may destroy more; keep going until nothing is left.
    while (!destroyEntities_.empty() || !destroyComponents_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(*c);
        auto ents = std::move(destroyEntities_);
        destroyEntities_.clear();
        for (auto& r : ents)
            if (Entity* e = r.get()) destroyEntityNow(*e);
    }
    if (!routines_.empty()) {
        std::erase_if(routines_, [](RoutineRecord& r) {
            if (r.owner) return false;
            if (r.handle) r.handle.destroy();
            return true;
        });
    }
}

void World::tearDownScene() {
    if (!scene_) return;
    for (auto& m : modules_)
        m.module->sceneUnloading(*this);
    std::vector<Ref<Entity>> roots(scene_->roots().begin(), scene_->roots().end());
    for (auto& r : roots)
        if (Entity* e = r.get()) deliverDisableAndDestroy(*e);
    // Last first: each root then sits at the end of the scene's list, where removing it is
    // cheap; front first costs the square of the root count (minutes for a big map).
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Entity* e = it->get()) scene_->deleteTree(e);
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
    pendingStart_.clear();
    destroyEntities_.clear();
    destroyComponents_.clear();
    markStructureChanged();
}

// ---------------------------------------------------------------------------------------
// Timed routines

void World::scheduleRoutineWait(RoutineRecord& r) {
    r.suspendedFrame = time_.frameCount();
    auto& p = r.handle.promise();
    r.resumeAt = p.waitKind == WaitKind::Seconds ? time_.time() + p.waitSeconds : 0.0;
}

void World::addRoutine(Component& owner, Routine::Handle h) {
    RoutineRecord r{&owner, &owner, h, 0, 0.0};
    scheduleRoutineWait(r);
    routines_.push_back(std::move(r));
}

void World::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.ownerPtr == &owner && r.handle) {
            // A routine cannot be freed while it runs; it is freed as soon as it suspends.
            if (r.handle != running_) {
                r.handle.destroy();
                r.handle = {};
            }
            r.owner.reset();
        }
}

void World::runRoutines() {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineRecord& r = routines_[i];
        if (!r.handle || !r.owner) continue;
        if (r.suspendedFrame >= time_.frameCount()) continue;
        auto& p = r.handle.promise();
        bool ready = false;
        switch (p.waitKind) {
            case WaitKind::Seconds:
                ready = time_.time() >= r.resumeAt - 1e-9;
                break;
            case WaitKind::Until:
                ready = !p.waitUntil || p.waitUntil();
                break;
            default:
                ready = true;
                break;
        }
        if (!ready) continue;
        p.waitKind = WaitKind::None;
        Routine::Handle h = r.handle;
        running_ = h;
        h.resume();
        running_ = {};
        // resume() may have started routines (the vector may have moved) or stopped this one.
        RoutineRecord& again = routines_[i];
        if (h.done() || !again.owner) {
            h.destroy();
            again.handle = {};
            again.owner.reset();
        } else {
            scheduleRoutineWait(again);
        }
    }
    std::erase_if(routines_, [](const RoutineRecord& r) { return !r.handle; });
}

// ---------------------------------------------------------------------------------------
// Scene loading

bool World::loadScene(int index) {
    const SceneEntry* entry = sceneList().byIndex(index);
    if (!entry) {
        Log::error("no scene with index " + std::to_string(index));
        return false;
    }
    replacePendingLoad(PendingLoad{entry->file, index, nullptr, 0, nullptr, {}, 0});
    return true;
}

bool World::loadScene(const std::filesystem::path& file) {
    replacePendingLoad(PendingLoad{file, -1, nullptr, 0, nullptr, {}, 0});
    return true;
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncLoad>();
    const SceneEntry* entry = sceneList().byIndex(index);
    if (!entry) {
        Log::error("no scene with index " + std::to_string(index));
        op->failed = true;
        op->isDone = true;
        return op;
    }
    replacePendingLoad(PendingLoad{entry->file, index, op, 0, nullptr, {}, 0});
    return op;
}

void World::replacePendingLoad(PendingLoad load) {
    // A load that another one replaces never arrives: whoever waits on it hears so.
    if (pendingLoad_ && pendingLoad_->async) {
        pendingLoad_->async->failed = true;
        pendingLoad_->async->isDone = true;
    }
    pendingLoad_ = std::move(load);
}

std::unique_ptr<Scene> World::buildScene(const std::filesystem::path& file, int buildIndex,
                                         std::string* errors) {
    std::string display = file.filename().string();
    std::error_code ec;
    auto rel = std::filesystem::relative(file, options_.assetRoot, ec);
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) display = rel.generic_string();
    auto staged = std::make_unique<Scene>(*this, file.stem().string(), false);
    staged->setBuildIndex(buildIndex);
    LoadReport report = loadSceneFile(file, display, *staged, *assets_);
    if (!report.ok()) {
        if (errors) *errors = report.text();
        return nullptr;
    }
    return staged;
}

bool World::loadSceneNow(const std::filesystem::path& file, std::string* errors, int buildIndex) {
    if (buildIndex < 0) buildIndex = sceneList().indexOf(file);
    std::string text;
    auto staged = buildScene(file, buildIndex, &text);
    if (!staged) {
        if (errors) *errors = text;
        return false;
    }
    switchToScene(std::move(staged));
    return true;
}

void World::switchToScene(std::unique_ptr<Scene> staged) {
    tearDownScene();
    scene_ = std::move(staged);
    scene_->live_ = true;
    std::vector<Ref<Entity>> roots(scene_->roots().begin(), scene_->roots().end());
    for (auto& r : roots)
        if (Entity* e = r.get()) activateTree(*e);
    markStructureChanged();
}

// An asynchronous load runs while the old scene still plays (behind a loading panel): first
// it lists the templates the new scene names, then reads the ones not loaded yet, one a
// frame, then builds the scene, and switches over at the end of the frame after that.
bool World::advanceAsyncLoad(PendingLoad& load, std::string& errors) {
    constexpr float kListed = 0.05f, kTemplatesDone = 0.8f, kBuilt = 0.9f;
    if (load.stage == 0) {
        for (auto& path : templatesNamedInFile(load.file))
            if (!assets_->contains(typeid(Template), path)) load.templates.push_back(path);
        load.stage = 1;
        load.async->progress = kListed;
        return true;
    }
    if (load.stage == 1 && load.templatesLoaded < load.templates.size()) {
        // A template that fails here is reported with its file and place by the build below.
        assets_->load<Template>(load.templates[load.templatesLoaded++]);
        load.async->progress = kListed + (kTemplatesDone - kListed) *
                                             static_cast<float>(load.templatesLoaded) /
                                             static_cast<float>(load.templates.size());
        return true;
    }
    if (load.stage == 1) {
        load.staged = buildScene(load.file, load.buildIndex, &errors);
        if (!load.staged) return false;
        load.stage = 2;
        load.async->progress = kBuilt;
        return true;
    }
    return false;
}

void World::processSceneLoad() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    std::string errors;
    if (load.async && advanceAsyncLoad(load, errors)) return;
    PendingLoad taken = std::move(*pendingLoad_);
    pendingLoad_.reset();
    bool ok = false;
    if (taken.staged) {
        switchToScene(std::move(taken.staged));
        ok = true;
    } else if (errors.empty()) {
        ok = loadSceneNow(taken.file, &errors, taken.buildIndex);
    }
    if (!ok) Log::error("scene load failed: " + errors);
    if (taken.async) {
        taken.async->failed = !ok;
        taken.async->progress = ok ? 1.0f : taken.async->progress;
        taken.async->isDone = true;
    }
}

}  // namespace sb
