#pragma once

#include <string>
#include <vector>

#include "interaction/tap_pick.h"
#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;
class Camera;
class Entity;
class Joint;
class LineRenderer;
class RigidBody;
class RopeJoint;
class Text;

// The rope and weld tools of a map, beside the interaction tool. Armed from the spawn menu,
// the tool takes the scene's taps: a rope goes from a tapped body to a second body or to a
// point of the map, with a little slack; a weld fixes two tapped bodies to each other. Both
// snap, with a sound, above the force set here. Every rope of the map is drawn as a smooth
// line hanging between its ends.
class tool_joint : public Component {
public:
    enum class Mode { Off, Rope, Weld };

    static constexpr float kMaxSlack = 1.0f;
    static constexpr int kMaxSegments = 64;
    // How near a rope a delete tap has to land, as a share of the screen's shorter side:
    // about a thumb's width on a phone.
    static constexpr float kRopeTouchRadius = 0.05f;

    float ropeBreakForce = 4000.0f;  // newtons; 0 never breaks
    float weldBreakForce = 8000.0f;
    float ropeSlack = 0.03f;  // share of the distance a new rope is longer than the gap
    int ropeSegments = 16;    // drawn pieces of each rope
    float hintSeconds = 4.0f;
    std::string ropeHint = "Tap a body, then another body or the ground";
    std::string weldHint = "Tap two bodies to join them";
    // Shown while the hint is up, with the hint on its label; the scene's "JointHint" (in the
    // spawn menu's Tools tab) when left empty.
    Ref<Entity> hintPanel;
    Ref<Text> hintLabel;
    std::vector<Asset<AudioClip>> snapSounds;
    Ref<AudioSource> audSource;
    Ref<LineRenderer> ropeLines;
    Ref<Camera> cam;

    static void reflect(TypeBuilder<tool_joint>& t);
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

    // --- bound to the spawn menu ---
    void ArmRope() { arm(Mode::Rope); }
    void ArmWeld() { arm(Mode::Weld); }
    void Disarm() { arm(Mode::Off); }
    Mode mode() const { return mode_; }
    // The first body of a rope or weld is chosen and the second awaited.
    bool waitingForSecond() const { return first_.wasSet(); }

    // The map's tool, if it has one.
    static tool_joint* of(World& world);
    // A tool of this map is armed: the interaction tool leaves the taps to it.
    static bool armedIn(World& world);
    // Arms "rope" or "weld", or disarms for "" (the interaction tool's turn). False for any
    // other name, which disarms too.
    static bool armIn(World& world, const std::string& name);
    static std::string armedName(World& world);
    // The delete tool's tap: takes away the rope drawn under the finger, else the welds of
    // the tapped body. False when there was none, so the tap deletes as usual.
    static bool untieAt(World& world, const ScenePress& tap, RigidBody* tapped);

    // The points a rope is drawn through: straight when taut, sagging as much as its slack
    // lets it.
    static std::vector<Vector3> ropeCurve(Vector3 from, Vector3 to, float length, int segments);

private:
    void arm(Mode m);
    void onTap(const ScenePress& tap);
    void takeSnapped();
    void showHint(float dt);
    bool untieNear(const ScenePress& tap, RigidBody* tapped);

    Mode mode_ = Mode::Off;
    TapWatcher taps_;
    Ref<RigidBody> first_;
    Vector3 firstAnchor_;  // on the first body, in its local space
    bool hinted_[3] = {false, false, false};
    float hintLeft_ = 0.0f;
};

}  // namespace sb
