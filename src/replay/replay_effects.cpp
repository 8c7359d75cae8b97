#include "replay/replay_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/render/particle_effect.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
// Steps of the run-up for an effect that started before the window: the live one's own
// steps are gone with the frames that held them.
constexpr double kWarmStep = 1.0 / 60.0;
// An effect started longer ago than this shows as if it had started then.
constexpr double kLongestWarmUp = 30.0;

bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}
}  // namespace

double ReplayEffects::Emission::over() const {
    double lastEmit = look->emissionRate <= 0.0f ? start
                      : stop != kNever           ? stop
                      : look->duration > 0.0f    ? start + look->duration
                                                 : kNever;
    return std::min(end, lastEmit + look->longestLife());
}

Pose ReplayEffects::Emission::poseAt(double time) const {
    auto it = std::upper_bound(path.begin(), path.end(), time,
                               [](double t, const auto& p) { return t < p.first; });
    return it == path.begin() ? path.front().second : std::prev(it)->second;
}

std::shared_ptr<const ParticleLook> ReplayEffects::intern(const ParticleLook& look) {
    // Every blast of a kind looks the same: one copy serves them all.
    for (const auto& l : looks_)
        if (*l == look) return l;
    looks_.push_back(std::make_shared<const ParticleLook>(look));
    return looks_.back();
}

void ReplayEffects::record(World& world, double time) {
    ++frame_;
    for (Component* c : world.componentsOfType(typeInfoOf<ParticleEffect>())) {
        if (c->isDestroyed()) continue;
        auto* fx = static_cast<ParticleEffect*>(c);
        Live& live = live_[fx->objectId().key()];
        live.seenFrame = frame_;
        const Transform& tr = fx->transform();
        Pose here{tr.position(), tr.rotation()};
        if (fx->playCount() != live.plays) {
            // A restart clears what the last start left.
            if (live.emission && live.emission->end == kNever) live.emission->end = time;
            live.plays = fx->playCount();
            auto e = std::make_unique<Emission>();
            e->effect = fx->objectId().key();
            e->look = intern(*fx);
            e->seed = fx->playSeed();
            e->start = time;
            e->startElapsed = fx->sim().elapsed();
            e->path.push_back({time, here});
            live.emission = e.get();
            emissions_.push_back(std::move(e));
            continue;
        }
        Emission* e = live.emission;
        if (!e) continue;
        if (!fx->isAlive()) {
            // Done, or switched off, which takes its particles with it.
            e->end = time;
            live.emission = nullptr;
            continue;
        }
        const ParticleLook& look = *e->look;
        bool ranOut = look.duration > 0.0f && fx->sim().elapsed() >= look.duration;
        if (e->stop == kNever && look.emissionRate > 0.0f && !fx->isPlaying() && !ranOut)
            e->stop = time;
        if (fx->isPlaying() && !samePose(e->path.back().second, here))
            e->path.push_back({time, here});
    }
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->second.seenFrame == frame_) {
            ++it;
            continue;
        }
        // Gone with its entity: so are its particles.
        if (Emission* e = it->second.emission) e->end = std::min(e->end, time);
        it = live_.erase(it);
    }
}

void ReplayEffects::forget(double oldest) {
    std::erase_if(emissions_, [&](const std::unique_ptr<Emission>& e) {
        if (e->over() >= oldest) return false;
        if (auto it = live_.find(e->effect); it != live_.end() && it->second.emission == e.get())
            it->second.emission = nullptr;
        return true;
    });
    for (auto& e : emissions_) {
        // A run-up goes back at most one lifetime before the window.
        double needed = oldest - e->look->longestLife() - 1.0;
        auto keep = std::upper_bound(e->path.begin(), e->path.end(), needed,
                                     [](double t, const auto& p) { return t < p.first; });
        if (keep - e->path.begin() > 1) e->path.erase(e->path.begin(), std::prev(keep));
    }
    std::erase_if(looks_, [](const auto& l) { return l.use_count() == 1; });
}

void ReplayEffects::clear() {
    emissions_.clear();
    live_.clear();
    looks_.clear();
}

void ReplayEffects::restart() {
    for (auto& e : emissions_) {
        e->simFrame = -1;
        e->ranUp = false;
    }
}

void ReplayEffects::warmUp(const ReplayBuffer& frames, Emission& e) {
    const ParticleLook& look = *e.look;
    double t0 = frames.frameTime(0);
    double from = e.start;
    // A steady stream looks the same whenever it began: one lifetime of it is enough.
    if (look.emissionRate > 0.0f && look.duration <= 0.0f && e.stop == kNever)
        from = std::max(from, t0 - look.longestLife() - kWarmStep);
    from = std::max(from, t0 - kLongestWarmUp);
    Pose p = e.poseAt(from);
    e.sim.play(look, e.seed, p.position, p.rotation);
    int steps = static_cast<int>(std::ceil((t0 - from) / kWarmStep));
    double t = from;
    for (int i = 1; i <= steps; ++i) {
        double next = i == steps ? t0 : from + i * kWarmStep;
        p = e.poseAt(next);
        e.sim.advance(look, static_cast<float>(next - t), p.position, p.rotation);
        if (e.stop <= next) e.sim.stop();
        t = next;
    }
}

void ReplayEffects::stepTo(const ReplayBuffer& frames, Emission& e, int frame) {
    const ParticleLook& look = *e.look;
    if (e.simFrame < 0 || e.simFrame > frame) {
        if (e.start < frames.frameTime(0)) {
            if (!e.ranUp) {
                warmUp(frames, e);
                e.atStart = e.sim;
                e.ranUp = true;
            }
            e.sim = e.atStart;
            e.simFrame = 0;
        } else {
            // The same start as the live one's, and the same first step.
            Pose p = e.path.front().second;
            e.sim.play(look, e.seed, p.position, p.rotation);
            e.sim.advance(look, e.startElapsed, p.position, p.rotation);
            e.simFrame = frames.frameAt(e.start);
        }
    }
    for (int k = e.simFrame + 1; k <= frame; ++k) {
        double t = frames.frameTime(k);
        Pose p = e.poseAt(t);
        e.sim.advance(look, static_cast<float>(t - frames.frameTime(k - 1)), p.position,
                      p.rotation);
        if (e.stop <= t) e.sim.stop();
    }
    e.simFrame = std::max(e.simFrame, frame);
}

void ReplayEffects::show(const ReplayBuffer& frames, double time,
                         std::vector<ShownPast::Effect>& out) {
    out.clear();
    if (frames.frameCount() == 0) return;
    int frame = frames.frameAt(time);
    double frameTime = frames.frameTime(frame);
    for (auto& ep : emissions_) {
        Emission& e = *ep;
        if (e.start > frameTime || e.end <= time || e.over() <= time) continue;
        stepTo(frames, e, frame);
        e.shown = e.sim;
        // Between two frames: a little further, as the bodies are blended between theirs.
        Pose p = e.poseAt(time);
        if (time > frameTime)
            e.shown.advance(*e.look, static_cast<float>(time - frameTime), p.position, p.rotation);
        if (e.shown.alive()) out.push_back({e.look.get(), &e.shown, p.position});
    }
}

size_t ReplayEffects::bytesUsed() const {
    size_t n = emissions_.capacity() * sizeof(void*) + looks_.size() * sizeof(ParticleLook) +
               live_.size() * (sizeof(Live) + sizeof(uint64_t) + 16);
    for (const auto& e : emissions_)
        n += sizeof(Emission) + e->path.capacity() * sizeof(e->path[0]) +
             (e->sim.particles().capacity() + e->shown.particles().capacity() +
              e->atStart.particles().capacity()) *
                 sizeof(Particle);
    return n;
}

}  // namespace sb
