/*
 * Records moving bodies as packed poses in one queue and rebuilds any kept frame from them.
 * beginFrame opens a frame and drops those that left the window, record appends to the open frame,
 * and dropOldest folds departing records into the per-slot base. seek copies that base and applies
 * frames in order up to the one asked for. Frames must be opened in rising time, since the
 * dropping and the search in frameAt rely on that order.
 */
#include "replay/replay_buffer.h"

#include <algorithm>
#include <cmath>

namespace sb {

namespace {
constexpr float kPositionSteps = 1024.0f;
// At this limit the packed value is 2.0e6 * 1024 = 2.048e9, which still fits an int32_t.
constexpr double kPositionLimit = 2.0e6;
// The three smaller components of a unit quaternion lie within +-1/sqrt(2).
constexpr float kRotationSteps = 32767.0f * 1.41421356f;

int32_t packCoord(float v) {
    // The physics removes a body that went non-finite; until then it is kept at the origin.
    if (std::isnan(v)) v = 0.0f;
    double s = std::clamp(static_cast<double>(v), -kPositionLimit, kPositionLimit);
    return static_cast<int32_t>(std::floor(s * kPositionSteps + 0.5));
}

// The largest kept component, about 0.7071, packs to 32767; 0.5 packs to 23170. The clamp catches
// rounding that lands just beyond the range.
int16_t packComponent(float v) {
    float s = std::clamp(v * kRotationSteps, -32767.0f, 32767.0f);
    return static_cast<int16_t>(std::floor(s + 0.5f));
}
}  // namespace

// Compares the packed integers exactly, so motion too small to change a step counts as standing
// still.
bool PackedPose::samePlace(const PackedPose& o) const {
    return slotAndAxis == o.slotAndAxis && p[0] == o.p[0] && p[1] == o.p[1] && p[2] == o.p[2] &&
           q[0] == o.q[0] && q[1] == o.q[1] && q[2] == o.q[2];
}

PackedPose packPose(uint32_t slot, const Pose& pose) {
    PackedPose out;
    float c[4] = {pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w};
    float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    // Written as a negated test so that a NaN length fails it too; zero, NaN and infinite lengths
    // become the identity rotation.
    if (!(len > 0.0f) || !std::isfinite(len)) {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = len = 1.0f;
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    // q and -q are one rotation: keep the dropped component positive.
    float sign = c[largest] < 0.0f ? -1.0f : 1.0f;
    int k = 0;
    for (int i = 0; i < 4; ++i)
        if (i != largest) out.q[k++] = packComponent(sign * c[i] / len);
    // Slot 5 with w dropped gives 5 << 2 | 3 = 23; slots must therefore fit in 30 bits.
    out.slotAndAxis = slot << 2 | static_cast<uint32_t>(largest);
    out.p[0] = packCoord(pose.position.x);
    out.p[1] = packCoord(pose.position.y);
    out.p[2] = packCoord(pose.position.z);
    return out;
}

Pose unpackPose(const PackedPose& packed) {
    Pose out;
    out.position = {static_cast<float>(packed.p[0]) / kPositionSteps,
                    static_cast<float>(packed.p[1]) / kPositionSteps,
                    static_cast<float>(packed.p[2]) / kPositionSteps};
    int largest = static_cast<int>(packed.slotAndAxis & 3u);
    float c[4];
    float sum = 0.0f;
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        c[i] = static_cast<float>(packed.q[k++]) / kRotationSteps;
        sum += c[i] * c[i];
    }
    // The root is taken as positive, which holds because packPose flipped the signs to make it so.
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    out.rotation = {c[0], c[1], c[2], c[3]};
    return out;
}

ReplayBuffer::ReplayBuffer(double windowSeconds) : window_(windowSeconds) {}

void ReplayBuffer::beginFrame(double time, const Pose& camera) {
    // The index counts every record since the last clear, so it stays valid while records are
    // popped from the front. The loop below spares the frame just opened, even after a gap longer
    // than the window.
    frames_.push_back({time, dropped_ + records_.size(), 0, camera});
    while (frames_.size() > 1 && frames_.front().time < time - window_)
        dropOldest();
}

void ReplayBuffer::dropOldest() {
    const Frame& f = frames_.front();
    for (uint32_t i = 0; i < f.count; ++i) {
        const PackedPose& r = records_.front();
        // Records leave oldest first, so a slot's later pose overwrites its earlier one and the
        // base ends as the state just before the oldest kept frame.
        base_[r.slot()] = r;
        hasBase_[r.slot()] = 1;
        records_.pop_front();
    }
    dropped_ += f.count;
    frames_.pop_front();
    double oldest = frames_.front().time;
    while (!events_.empty() && events_.front().time < oldest)
        events_.pop_front();
}

void ReplayBuffer::growTo(size_t slots) {
    if (slots <= last_.size()) return;
    last_.resize(slots);
    hasLast_.resize(slots, 0);
    base_.resize(slots);
    hasBase_.resize(slots, 0);
    lives_.resize(slots);
}

uint32_t ReplayBuffer::openSlot() {
    double now = frames_.empty() ? 0.0 : frames_.back().time;
    uint32_t slot;
    // Every record of a body that ended before the oldest frame is folded into the base.
    if (!closed_.empty() && !frames_.empty() &&
        lives_[closed_.front()].ended < frames_.front().time) {
        // Slots are closed in time order, so if the front one is still inside the window, the
        // others are too and a new slot is made.
        slot = closed_.front();
        closed_.pop_front();
        // Clearing both flags makes the new body's first pose count as new and keeps the former
        // body's base pose from showing.
        hasLast_[slot] = 0;
        hasBase_[slot] = 0;
    } else {
        slot = static_cast<uint32_t>(last_.size());
        growTo(slot + 1);
    }
    lives_[slot] = {now, Life{}.ended};
    return slot;
}

void ReplayBuffer::closeSlot(uint32_t slot) {
    // An infinite end marks an open slot. Ignoring a second close keeps the slot from being queued
    // twice and later handed to two bodies.
    if (slot >= lives_.size() || lives_[slot].ended != Life{}.ended) return;
    lives_[slot].ended = frames_.empty() ? 0.0 : frames_.back().time;
    closed_.push_back(slot);
}

bool ReplayBuffer::record(uint32_t slot, const Pose& pose) {
    if (frames_.empty()) return false;
    PackedPose packed = packPose(slot, pose);
    growTo(slot + 1);
    // The comparison is with the last kept pose, not the previous frame's, so a slow drift is
    // recorded once it adds up to a step.
    if (hasLast_[slot] && last_[slot].samePlace(packed)) return false;
    last_[slot] = packed;
    hasLast_[slot] = 1;
    records_.push_back(packed);
    ++frames_.back().count;
    return true;
}

void ReplayBuffer::addEvent(const ReplayEvent& e) {
    events_.push_back(e);
}

void ReplayBuffer::clear() {
    frames_.clear();
    records_.clear();
    events_.clear();
    dropped_ = 0;
    last_.clear();
    hasLast_.clear();
    base_.clear();
    hasBase_.clear();
    lives_.clear();
    closed_.clear();
}

int ReplayBuffer::frameAt(double time) const {
    // Finds the first frame later than the time and steps back one: with frames at 1.0, 1.1 and
    // 1.2, a time of 1.15 gives frame 1.
    auto it = std::upper_bound(frames_.begin(), frames_.end(), time,
                               [](double t, const Frame& f) { return t < f.time; });
    if (it == frames_.begin()) return 0;
    return static_cast<int>(it - frames_.begin()) - 1;
}

size_t ReplayBuffer::bytesUsed() const {
    return records_.size() * sizeof(PackedPose) + frames_.size() * sizeof(Frame) +
           events_.size() * sizeof(ReplayEvent) + last_.capacity() * 2 * (sizeof(PackedPose) + 1) +
           lives_.capacity() * sizeof(Life) + closed_.size() * sizeof(uint32_t);
}

void ReplayBuffer::apply(State& state, int frame) const {
    const Frame& f = frames_[frame];
    for (uint32_t i = 0; i < f.count; ++i) {
        const PackedPose& r = records_[f.first - dropped_ + i];
        state.poses[r.slot()] = r;
        state.known[r.slot()] = 1;
    }
}

void ReplayBuffer::seek(State& state, int frame) const {
    if (frames_.empty()) return;
    frame = std::clamp(frame, 0, frameCount() - 1);
    // From frame 40, seeking 43 applies 41 to 43, while seeking 39 starts over from the base. A
    // changed slot count also starts over, so apply has room for each slot. Frame numbers shift
    // when the oldest is dropped, so a state is carried forward only while no frames are being
    // dropped.
    if (state.frame < 0 || frame < state.frame || state.poses.size() != base_.size()) {
        state.poses = base_;
        state.known = hasBase_;
        state.frame = -1;
    }
    for (int k = state.frame + 1; k <= frame; ++k)
        apply(state, k);
    state.frame = frame;
}

}  // namespace sb
