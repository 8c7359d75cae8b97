/*
 * Turns pairs of taps into ropes and welds between physics bodies, then looks after those joints.
 * Arming sets a mode; while one is set, update passes taps to onTap, which remembers a first body
 * with its local anchor and builds the joint on the second tap. The same update removes joints
 * that broke or lost their other end, armed or not, and lateUpdate redraws the ropes. Drawing and
 * the delete tap share ropeCurve, so the line a finger hits is the line on the screen. Ties made
 * or removed by a tap are reported to tool_undoHistory; snapped ones are not.
 */
#include "interaction/tool_joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/sound_play.h"
#include "interaction/joint_description.h"
#include "interaction/tool_undoHistory.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope_joint.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"

namespace sb {

void tool_joint::reflect(TypeBuilder<tool_joint>& t) {
    using T = tool_joint;
    t.field("ropeBreakForce", &T::ropeBreakForce, 0.0f, kMaxBreakForce)
        .field("weldBreakForce", &T::weldBreakForce, 0.0f, kMaxBreakForce)
        .field("ropeSlack", &T::ropeSlack, 0.0f, kMaxSlack)
        .field("ropeSegments", &T::ropeSegments, 1, kMaxSegments)
        .field("hintSeconds", &T::hintSeconds, 0.0f, 60.0f)
        .field("ropeHint", &T::ropeHint)
        .field("weldHint", &T::weldHint)
        .field("hintPanel", &T::hintPanel)
        .field("hintLabel", &T::hintLabel)
        .field("snapSounds", &T::snapSounds)
        .field("audSource", &T::audSource)
        .field("ropeLines", &T::ropeLines)
        .field("cam", &T::cam)
        .operation("ArmRope", &T::ArmRope)
        .operation("ArmWeld", &T::ArmWeld)
        .operation("Disarm", &T::Disarm);
}

tool_joint* tool_joint::of(World& world) {
    for (Component* c : world.componentsOfType(typeInfoOf<tool_joint>()))
        if (!c->isDestroyed() && c->isActiveAndEnabled()) return static_cast<tool_joint*>(c);
    return nullptr;
}

bool tool_joint::armedIn(World& world) {
    tool_joint* t = of(world);
    return t && t->mode_ != Mode::Off;
}

bool tool_joint::armIn(World& world, const std::string& name) {
    bool known = name.empty() || name == "rope" || name == "weld";
    // An unknown name maps to Off, so it disarms. The result speaks for the name alone: "rope"
    // gives true even when the world has no enabled tool.
    if (tool_joint* t = of(world))
        t->arm(name == "rope" ? Mode::Rope : name == "weld" ? Mode::Weld : Mode::Off);
    return known;
}

std::string tool_joint::armedName(World& world) {
    tool_joint* t = of(world);
    if (!t) return "";
    return t->mode_ == Mode::Rope ? "rope" : t->mode_ == Mode::Weld ? "weld" : "";
}

void tool_joint::start() {
    // References set beforehand win; only empty ones are looked up. The label is sought inside the
    // panel, so the panel has to be found first, and it is hidden last whether or not a label
    // turned up.
    if (!cam) cam = mainCamera(scene());
    if (!audSource) audSource = getComponent<AudioSource>();
    if (!ropeLines) ropeLines = getComponent<LineRenderer>();
    if (!hintPanel) hintPanel = scene().find("JointHint", true);
    if (Entity* panel = hintPanel.get(); panel && !hintLabel)
        if (Entity* text = panel->findChild("HintText")) hintLabel = text->getComponent<Text>();
    if (Entity* panel = hintPanel.get()) panel->setActive(false);
}

// Drops a half-made tie but leaves mode_ alone, so a tool that is enabled again is still armed.
void tool_joint::onDisable() {
    taps_.clear();
    first_.reset();
}

void tool_joint::arm(Mode m) {
    taps_.clear();
    first_.reset();
    mode_ = m;
    // hinted_ is indexed by the enum's value (Rope 1, Weld 2), so a new mode needs a larger array.
    auto i = static_cast<size_t>(m);
    if (m == Mode::Off || hinted_[i]) return;
    // The first time each tool is armed, one line says how it works.
    hinted_[i] = true;
    if (Text* label = hintLabel.get()) label->setText(m == Mode::Rope ? ropeHint : weldHint);
    if (Entity* panel = hintPanel.get()) panel->setActive(true);
    hintLeft_ = hintSeconds;
}

void tool_joint::update() {
    // These two run before the Off check, so snapped joints are cleared and a hint times out even
    // with no tool armed.
    takeSnapped();
    showHint(world().time().deltaTime());
    if (mode_ == Mode::Off) return;
    taps_.watch(world(), cam.get(), [this](const ScenePress& tap) { onTap(tap); });
}

void tool_joint::showHint(float dt) {
    if (hintLeft_ <= 0.0f) return;
    hintLeft_ -= dt;
    if (hintLeft_ > 0.0f) return;
    if (Entity* panel = hintPanel.get()) panel->setActive(false);
}

void tool_joint::onTap(const ScenePress& tap) {
    RaycastHit hit;
    // The sky holds nothing to tie to.
    if (!Physics::raycast(world(), tap.ray, std::numeric_limits<float>::infinity(), hit,
                          Physics::kDefaultRaycastLayers, false))
        return;
    RigidBody* body = hit.rigidbody;
    RigidBody* first = first_.get();
    // Cleared before the branches, so a second tap that hits something uses up the choice whatever
    // comes of it. A tap on the sky returned earlier and keeps the choice.
    first_.reset();
    if (!first) {
        // A rope or a weld starts on a body: a first tap on the map does nothing.
        if (!body) return;
        first_ = body;
        // Kept in the body's local space because the body may move before the second tap.
        firstAnchor_ = body->transform().inverseTransformPoint(hit.point);
        return;
    }
    // The same body again takes the choice back; a weld needs a second body.
    if (body == first || (!body && mode_ == Mode::Weld)) return;
    JointDescription d;
    d.anchor = firstAnchor_;
    if (mode_ == Mode::Weld) {
        d.kind = JointDescription::Kind::Weld;
        d.breakForce = weldBreakForce;
    } else {
        d.kind = JointDescription::Kind::Rope;
        d.breakForce = ropeBreakForce;
        // Local to the second body, or a world point when the rope ends on the map.
        d.connectedAnchor = body ? body->transform().inverseTransformPoint(hit.point) : hit.point;
        // The first anchor goes back to world space now, to measure from where its body is at this
        // tap. With a gap of 10 and ropeSlack 0.03 the rope is 10 * 1.03 = 10.3 long.
        Vector3 from = first->transform().transformPoint(firstAnchor_);
        d.length =
            Vector3::distance(from, hit.point) * (1.0f + std::clamp(ropeSlack, 0.0f, kMaxSlack));
    }
    // When makeJoint gives null, no step is recorded.
    if (Joint* j = makeJoint(*first, body, d)) tool_undoHistory::noteTie(world(), *j);
}

void tool_joint::takeSnapped() {
    for (Joint* j : playerJoints(world())) {
        // Broken is tested first, since only a snap makes a sound. The source is moved to the
        // joint's anchor before it plays, and the anchor is read before the joint is destroyed.
        if (j->isBroken()) {
            if (audSource && !snapSounds.empty()) {
                audSource->transform().setPosition(j->transform().transformPoint(j->anchor()));
                playRandomIfSoundOn(audSource.get(), snapSounds);
            }
            world().destroy(j);
        } else if (j->lostConnection()) {
            // What it was tied to is gone (deleted, swallowed, blown up): so is the rope.
            world().destroy(j);
        }
    }
}

std::vector<Vector3> tool_joint::ropeCurve(Vector3 from, Vector3 to, float length, int segments) {
    segments = std::clamp(segments, 1, kMaxSegments);
    Vector3 chord = to - from;
    float span = chord.magnitude();
    // A shallow parabola of sag h is about span + 8h^2 / (3 span) long: the sag that uses
    // up the slack. It hangs down, square to the chord.
    float slack = std::max(0.0f, length - span);
    // With span 10 and length 10.3 the slack is 0.3 and the sag is sqrt(3 * 10 * 0.3 / 8), about
    // 1.06. Ends that almost meet get no sag, and the same limit below avoids dividing by a span
    // of zero.
    float sag = span > 1e-4f ? std::sqrt(3.0f * span * slack / 8.0f) : 0.0f;
    Vector3 down = Vector3::down();
    if (span > 1e-4f) {
        Vector3 along = chord / span;
        // Takes away the part of down that runs along the chord. A vertical rope has nothing left
        // and is drawn straight; on a slanted one the drawn sag shrinks.
        down = down - along * Vector3::dot(down, along);
    }
    std::vector<Vector3> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        // 4t(1 - t) is 0 at both ends and 1 in the middle, so the curve meets both anchors and
        // hangs lowest halfway. 16 segments give 17 points.
        points.push_back(from + chord * t + down * (4.0f * sag * t * (1.0f - t)));
    }
    return points;
}

void tool_joint::lateUpdate() {
    LineRenderer* lines = ropeLines.get();
    if (!lines) return;
    // Rebuilt from nothing, so a rope that is gone leaves no line behind.
    lines->lines.clear();
    for (Joint* j : playerJoints(world()))
        if (auto* rope = dynamic_cast<RopeJoint*>(j); rope && !rope->lostConnection())
            lines->lines.push_back(ropeCurve(rope->worldAnchor(), rope->worldConnectedAnchor(),
                                             rope->length(), ropeSegments));
}

bool tool_joint::untieAt(World& world, const ScenePress& tap, RigidBody* tapped) {
    tool_joint* t = of(world);
    return t && t->untieNear(tap, tapped);
}

namespace {

float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a, ap = p - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // The projection is clamped to the segment, so past an end the distance is to that end: for p
    // (3, 4), a (0, 0), b (2, 0), t goes from 1.5 to 1 and the result is about 4.12. A segment of
    // no length counts as the point a.
    float t = len2 > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}

}  // namespace

bool tool_joint::untieNear(const ScenePress& tap, RigidBody* tapped) {
    Camera* c = cam.get();
    float radius = kRopeTouchRadius *
                   static_cast<float>(std::min(world().screenWidth(), world().screenHeight()));
    RopeJoint* nearest = nullptr;
    // On a 1920 by 1080 screen the radius is 0.05 * 1080 = 54. It is the first value to beat, so a
    // rope at exactly that distance is not picked.
    float best = radius;
    std::vector<Joint*> joints = playerJoints(world());
    for (Joint* j : joints) {
        auto* rope = dynamic_cast<RopeJoint*>(j);
        // Without a camera no rope can be matched, yet the welds of the tapped body still can.
        if (!c || !rope || rope->lostConnection()) continue;
        auto curve = ropeCurve(rope->worldAnchor(), rope->worldConnectedAnchor(), rope->length(),
                               ropeSegments);
        for (size_t i = 1; i < curve.size(); ++i) {
            Vector3 a = c->worldToScreenPoint(curve[i - 1]), b = c->worldToScreenPoint(curve[i]);
            // Behind the camera a point has no place on the screen.
            if (a.z <= 0.0f || b.z <= 0.0f) continue;
            float d = distanceToSegment(tap.screenPoint, {a.x, a.y}, {b.x, b.y});
            if (d < best) {
                best = d;
                nearest = rope;
            }
        }
    }
    std::vector<Joint*> gone;
    if (nearest) {
        gone.push_back(nearest);
    } else if (tapped) {
        // The tapped body may be at either end of a weld, so both are compared.
        for (Joint* j : joints)
            if (dynamic_cast<FixedJoint*>(j) &&
                (j->getComponent<RigidBody>() == tapped || j->connectedBody() == tapped))
                gone.push_back(j);
    }
    for (Joint* j : gone) {
        // Noted before the destroy, while the joint can still be described. Each weld is a step of
        // its own, so freeing a body of three welds takes three undos.
        tool_undoHistory::noteUntie(world(), *j);
        world().destroy(j);
    }
    return !gone.empty();
}

}  // namespace sb
