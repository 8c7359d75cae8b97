// The frame: input, creation steps, physics steps, frame and late ticks, routines,
// removals, scene loads and drawing, in that order, each phase timed when a profile is set.
#include "platform/scene/world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/scene/entity.h"
#include "platform/scene/frame_profile.h"

namespace sb {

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
        heldFrameSeconds_ =
            std::isfinite(realElapsed) ? std::clamp(realElapsed, 0.0f, Time::kMaxFrameTime) : 0.0f;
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
                         int oa = ca ? ca->componentType().executionOrder : 0;
                         int ob = cb ? cb->componentType().executionOrder : 0;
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

}  // namespace sb
