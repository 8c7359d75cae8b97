#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/math.h"

namespace sb {

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// One body's placement in 24 bytes: the position in steps of 1/1024 unit (about a millimetre,
// up to two million units out), the rotation as its three smallest components in 16 bits
// each (the largest follows from the unit length; its index and sign ride in `slotAndAxis`).
struct PackedPose {
    uint32_t slotAndAxis = 0;  // slot << 2 | index of the dropped component
    int32_t p[3] = {0, 0, 0};
    int16_t q[3] = {0, 0, 0};

    uint32_t slot() const { return slotAndAxis >> 2; }
    bool samePlace(const PackedPose& o) const;
};

PackedPose packPose(uint32_t slot, const Pose& pose);
Pose unpackPose(const PackedPose& packed);

// Something a replay shows again at its moment: a blast that woke bodies (its size is how
// many), or an effect that started (particles, a flash) with the entity that played it.
struct ReplayEvent {
    enum class Kind : uint8_t { Blast, Effect, Sound };
    Kind kind = Kind::Blast;
    double time = 0.0;
    Vector3 position;
    Quaternion rotation;
    int size = 0;
    // What played it: the effect's or the sound's template entity, as the recorder keys it.
    uint32_t source = 0;
};

// The last seconds of game time, frame by frame: the camera of every frame, and of each body
// (a slot the recorder hands out) only the frames in which it moved. What falls out of the
// window is folded into a base pose per slot, so any frame can be rebuilt.
class ReplayBuffer {
public:
    static constexpr double kDefaultWindow = 10.0;

    explicit ReplayBuffer(double windowSeconds = kDefaultWindow);

    // Opens the frame of game time `time` (later than the last one) and drops frames older
    // than the window.
    void beginFrame(double time, const Pose& camera);
    // Keeps the slot's pose in the open frame unless it packs to what was recorded last;
    // true when kept.
    bool record(uint32_t slot, const Pose& pose);
    void addEvent(const ReplayEvent& e);
    void clear();

    int frameCount() const { return static_cast<int>(frames_.size()); }
    double frameTime(int frame) const { return frames_[frame].time; }
    const Pose& camera(int frame) const { return frames_[frame].camera; }
    // The frame at or before `time` (0 before the first).
    int frameAt(double time) const;
    const std::deque<ReplayEvent>& events() const { return events_; }
    size_t slotCount() const { return last_.size(); }
    // Heap bytes held, for the budget: records, frames, events and the per-slot tables.
    size_t bytesUsed() const;

    // Every slot's packed pose at a frame, as `state` (indexed by slot; `known` says which
    // slots have one). Moving forward from the frame `state` holds applies only the frames
    // between; anything else rebuilds from the base.
    struct State {
        int frame = -1;
        std::vector<PackedPose> poses;
        std::vector<uint8_t> known;
    };
    void seek(State& state, int frame) const;

private:
    struct Frame {
        double time;
        uint64_t first;  // absolute index of its first record
        uint32_t count;
        Pose camera;
    };
    void dropOldest();
    void apply(State& state, int frame) const;

    double window_;
    std::deque<Frame> frames_;
    std::deque<PackedPose> records_;
    uint64_t dropped_ = 0;  // records folded into the base so far
    std::deque<ReplayEvent> events_;
    std::vector<PackedPose> last_;
    std::vector<uint8_t> hasLast_;
    std::vector<PackedPose> base_;
    std::vector<uint8_t> hasBase_;
};

}  // namespace sb
