#pragma once

#include <string>
#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

// One pose of one entity at a time in a clip; a key sets position, rotation or both.
struct AnimationKey {
    float time = 0.0f;
    bool hasPosition = false;
    bool hasRotation = false;
    Vector3 position;  // local
    Vector3 rotation;  // local, Euler degrees
};

// The keys of one entity, named by its path below the animated entity ("" is the entity itself).
struct AnimationTrack {
    std::string path;
    std::vector<AnimationKey> keys;  // in time order
};

// Scene files write a clip as
//   {"name": "wave", "trigger": "start_Action", "loop": false,
//    "tracks": [{"path": "Body/ArmR", "keys": [{"t": 0, "rotation": [0, 0, 10]},
//                                              {"t": 0.5, "position": [0, 1, 0]}]}]}
// "trigger" defaults to the clip's name.
struct AnimationClip {
    std::string name;
    std::string trigger;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    float length() const;
    bool operator==(const AnimationClip&) const;
};

template <>
struct FieldCodec<AnimationClip> {
    static std::string typeName() { return "animation clip"; }
    static void read(AnimationClip& v, const nlohmann::json& j, ReadContext& ctx);
    static void write(const AnimationClip& v, WriteContext&, nlohmann::json& out);
    static bool equal(const AnimationClip& a, const AnimationClip& b) { return a == b; }
    static void remap(AnimationClip&, const RefRemap&) {}
};

// The animation player: loops the idle clip and, given a named trigger, plays the clip with
// that trigger once and then returns to idle. Runs on game time. Switched off (or on an
// inactive entity) it holds the last pose and ignores triggers: nothing is queued for later.
class Animator : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string idleClip = "idle";
    float speed = 1.0f;

    static void reflect(TypeBuilder<Animator>& t);

    // False when the player is not active and enabled or no clip has that trigger.
    bool setTrigger(const std::string& name);
    // Scene-bound form of setTrigger.
    void SetTrigger(std::string name) { setTrigger(name); }
    // The clip playing now, or nullptr.
    const AnimationClip* currentClip() const;
    float clipTime() const { return time_; }

    void onEnable() override;
    void update() override;
    // Moves the clock by `dt` seconds and applies the pose (what update does each frame).
    void advance(float dt);

private:
    struct Binding {
        Ref<Entity> target;
        size_t track;  // index into the current clip's tracks
    };
    void play(int clip);
    void applyPose();
    int findClip(const std::string& name, bool byTrigger) const;

    int current_ = -1;
    float time_ = 0.0f;
    std::vector<Binding> bindings_;
};

void registerAnimationTypes();

}  // namespace sb
