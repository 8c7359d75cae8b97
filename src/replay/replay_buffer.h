#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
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

// A blast the replay may orbit: bodies woken together (its size is how many) around a spot.
struct ReplayEvent {
    double time = 0.0;
    Vector3 position;
    int size = 0;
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

    // A slot holds one body from the frame it first showed in to the frame it was gone by.
    // Once that end has left the window the slot serves another body, so a long session of
    // spawning and deleting keeps as many slots as the window holds bodies.
    struct Life {
        double born = -std::numeric_limits<double>::infinity();
        double ended = std::numeric_limits<double>::infinity();
        bool at(double time) const { return time >= born && time < ended; }
    };
    // A slot for a body born in the open frame.
    uint32_t openSlot();
    // The body of `slot` is gone by the open frame.
    void closeSlot(uint32_t slot);
    const Life& life(uint32_t slot) const { return lives_[slot]; }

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
    void growTo(size_t slots);

    double window_;
    std::deque<Frame> frames_;
    std::deque<PackedPose> records_;
    uint64_t dropped_ = 0;  // records folded into the base so far
    std::deque<ReplayEvent> events_;
    std::vector<PackedPose> last_;
    std::vector<uint8_t> hasLast_;
    std::vector<PackedPose> base_;
    std::vector<uint8_t> hasBase_;
    std::vector<Life> lives_;
    // Closed slots, the earliest ended first.
    std::deque<uint32_t> closed_;
};

}  // namespace sb
