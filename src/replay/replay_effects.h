#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/particle_sim.h"
#include "platform/render/renderer.h"
#include "replay/replay_buffer.h"

namespace sb {

class World;

// The particle effects of the recorded seconds, kept as what it takes to play each start of an
// effect again: its look, its seed, when it started, stopped and went, and where its emitter
// was. Played again over the recorded frames with the same steps, each start gives back the
// particles and the flash it had at any moment of the window, forwards or back.
class ReplayEffects {
public:
    // Notes what the world's effects did in the frame of game time `time`.
    void record(World& world, double time);
    // Forgets what was over before `oldest` (the window's first frame).
    void forget(double oldest);
    void clear();

    // The effects as they were at `time`, the frames' own game time, into `out`; the particles
    // stay valid until the next call or clear().
    void show(const ReplayBuffer& frames, double time, std::vector<ShownPast::Effect>& out);
    // The recording changed since the last show (a new replay): rebuild from the start.
    void restart();

    size_t emissionCount() const { return emissions_.size(); }
    size_t bytesUsed() const;

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Emission {
        uint64_t effect = 0;
        std::shared_ptr<const ParticleLook> look;
        uint32_t seed = 0;
        double start = 0.0;
        float startElapsed = 0.0f;  // how far it had run by the end of its first frame
        double stop = kNever;       // stopped before its time by the game
        double end = kNever;        // its particles went at once (the effect went or restarted)
        // Where the emitter was from each moment on.
        std::vector<std::pair<double, Pose>> path;
        // The replay's copy: its state at `simFrame`, and what is shown between frames.
        ParticleSim sim;
        int simFrame = -1;
        // Its state at the window's first frame, for one that started before it: run up once.
        ParticleSim atStart;
        bool ranUp = false;
        ParticleSim shown;

        double over() const;
        Pose poseAt(double time) const;
    };
    struct Live {
        uint32_t plays = 0;
        Emission* emission = nullptr;
        uint64_t seenFrame = 0;
    };

    std::shared_ptr<const ParticleLook> intern(const ParticleLook& look);
    void stepTo(const ReplayBuffer& frames, Emission& e, int frame);
    void warmUp(const ReplayBuffer& frames, Emission& e);

    std::vector<std::unique_ptr<Emission>> emissions_;
    std::unordered_map<uint64_t, Live> live_;
    std::vector<std::shared_ptr<const ParticleLook>> looks_;
    uint64_t frame_ = 0;
};

}  // namespace sb
