#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"
#include "replay/replay_buffer.h"
#include "replay/replay_effects.h"

namespace sb {

class Component;
class Entity;

// Instant replay: records every frame of game time what moved (bodies, ragdoll limbs, the
// camera, blasts, effects and sounds starting) into a ten-second ring, and on demand holds the
// world still and plays that ring back over it at 1, 1/2 or 1/4 speed, with a free or orbiting
// camera, the effects of each moment in place of the live ones, and the sounds at the replay's
// speed (their pitch with it). A body born inside the window shows from its first frame on;
// one gone inside it shows as a copy of its look until its end. Leaving puts every placement
// back bit for bit, with the versions the physics saw, so the world goes on as if nothing had
// happened.
class InstantReplay final : public WorldModule {
public:
    // A blast that wakes this many resting bodies in one frame is worth offering a replay.
    static constexpr int kBlastOffer = 50;
    // Fewer than this woken together is a knock, not a blast.
    static constexpr int kBlastEvent = 3;
    static constexpr float kSpeeds[3] = {1.0f, 0.5f, 0.25f};

    enum class CameraMode { Free, Orbit };

    const ReplayBuffer& buffer() const { return buffer_; }
    const ReplayEffects& effects() const { return effects_; }
    // Heap bytes of the whole recording: the ring, the effects, and the bodies' slots and looks.
    size_t bytesUsed() const;
    // What the renderer draws of the past while a replay is on.
    const ShownPast& shownPast() const { return past_; }
    // A blast big enough to offer a replay was recorded since the last call.
    bool takeBlastOffer();

    // Holds the world and starts at the oldest recorded frame; false (nothing changes) when
    // fewer than two frames are recorded or a replay is already on.
    bool begin(World& world);
    // Puts the world back exactly and lets it go on.
    void end(World& world);
    bool active() const { return active_; }

    // Game time shown now, and the recorded span.
    double cursor() const { return cursor_; }
    double startTime() const;
    double endTime() const;
    // 0..1 along the recorded span.
    float progress() const;
    void seekProgress(World& world, float fraction);
    void seekTime(World& world, double time);

    float speed() const { return speed_; }
    // One of kSpeeds; anything else is ignored.
    bool setSpeed(float speed);
    void cycleSpeed();
    bool playing() const { return playing_; }
    void setPlaying(bool on) { playing_ = on; }

    // Plays the last `seconds` of the recording once through, at the replay's speed, for a
    // clip: the frames shown meanwhile are the clip's. False without a replay on.
    bool startClip(World& world, double seconds);
    bool clipping() const { return clipping_; }
    // The clip's play-through reached its end since the last call.
    bool takeClipEnded();
    // 0..1 through the clip being made.
    float clipProgress() const;

    CameraMode cameraMode() const { return cameraMode_; }
    void setCameraMode(World& world, CameraMode mode);
    // Where the orbit turns: the biggest blast in the window, else the middle of what moved.
    Vector3 orbitCentre() const { return orbitCentre_; }
    // A drag across the screen, in pixels: turns the free camera or swings the orbit.
    void look(Vector2 pixels);
    // The free camera's movement, -1..1 on each axis (the replay's joystick).
    void setMove(Vector2 axes) { move_ = axes; }

    void lateFrame(World& world) override;
    void endFrame(World& world) override;
    void sceneUnloading(World& world) override;

private:
    // A shape of a body's look, placed in the body's own space.
    struct GhostShape {
        MeshKind mesh;
        std::shared_ptr<const Material> material;
        Color color;
        Matrix4 local;
    };
    // One body's life in a slot of the buffer.
    struct Track {
        Ref<Entity> entity;
        uint64_t version = 0;
        uint32_t stillFrames = 0;
        uint32_t seenFrame = 0;
        bool recorded = false;
        bool open = false;   // the body is still there
        uint16_t depth = 0;  // entities above it: a parent is placed before its children
        // Its look when it came, for the copy shown once it is gone.
        std::vector<GhostShape> look;
    };
    // A placement taken before the replay, to put back exactly.
    struct Saved {
        Ref<Entity> entity;
        Vector3 localPosition;
        Quaternion localRotation;
        std::vector<uint64_t> versions;  // the subtree's, depth-first
    };

    uint32_t slotOf(Entity& e);
    static void takeLook(Track& track, Entity& body);
    void recordFrame(World& world);
    // Ends the life of every body not seen in this frame.
    void closeUnseen();
    void show(World& world);
    void showBodies(float blend);
    // Sounds started between two moments of the replay, again at its speed.
    void replaySounds(World& world, double from, double to);
    void placeCamera(World& world, int frame, float blend);
    static Saved save(Entity& e);
    static void restore(Saved& s);

    ReplayBuffer buffer_;
    static constexpr uint32_t kNoSlot = ~0u;
    std::unordered_map<uint64_t, uint32_t> slots_;
    std::vector<Track> tracks_;
    // The slots of the body list as it stood last frame, place by place.
    std::vector<uint32_t> listSlots_;
    std::vector<const Component*> listed_;
    uint32_t frameStamp_ = 0;
    ReplayEffects effects_;
    static constexpr int kForgetEveryFrames = 30;
    int framesSinceForget_ = 0;
    ShownPast past_;
    double lastTime_ = -1.0;
    // The playbacks of the window, to sound again as the replay passes them.
    std::deque<PlayRequest> sounds_;
    bool listening_ = false;
    bool blastOffer_ = false;

    bool active_ = false;
    std::vector<Saved> saved_;
    // The slots in the order the replay places them: parents first.
    std::vector<uint32_t> showOrder_;
    ReplayBuffer::State now_, next_;
    double cursor_ = 0.0;
    float speed_ = 1.0f;
    bool playing_ = true;
    bool clipping_ = false;
    bool clipEnded_ = false;
    double clipFrom_ = 0.0;
    CameraMode cameraMode_ = CameraMode::Free;
    Vector3 orbitCentre_;
    Vector3 freePosition_;
    float yaw_ = 0.0f, pitch_ = 0.0f;
    float orbitDistance_ = 12.0f;
    Vector2 move_;
    bool followRecorded_ = true;
};

}  // namespace sb
