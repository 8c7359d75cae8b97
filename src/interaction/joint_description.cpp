/*
 * Moves ropes and welds between three forms: the live joint component, the plain JointDescription
 * and JSON. describeJoint reads a live joint and makeJoint builds one from a description; isTie
 * and untieCopy lean on describeJoint to recognise the two kinds. jointToJson and jointFromJson
 * carry a description to JSON and back, range-checking its numbers on the way in.
 */
#include "interaction/joint_description.h"

#include <cmath>

#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope_joint.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

// Anchor and break force are written before the kind is known, so on false `out` has already been
// partly overwritten.
bool describeJoint(const Joint& j, JointDescription& out) {
    out.anchor = j.anchor();
    out.breakForce = j.breakForce();
    if (auto* rope = dynamic_cast<const RopeJoint*>(&j)) {
        out.kind = JointDescription::Kind::Rope;
        out.connectedAnchor = rope->connectedAnchor();
        out.length = rope->length();
        return true;
    }
    if (dynamic_cast<const FixedJoint*>(&j)) {
        out.kind = JointDescription::Kind::Weld;
        // The fixed value makes this distance zero between two described welds, so isTie decides
        // by `anchor`.
        out.connectedAnchor = {};
        out.length = 0.0f;
        return true;
    }
    return false;
}

Joint* makeJoint(RigidBody& a, RigidBody* b, const JointDescription& d) {
    Entity& e = a.entity();
    if (d.kind == JointDescription::Kind::Weld) {
        // Refusals come before addComponent, so a null result leaves no half-made joint on the
        // entity.
        if (!b || b == &a) return nullptr;
        auto* weld = e.addComponent<FixedJoint>();
        weld->setConnectedBody(b);
        weld->setAnchor(d.anchor);
        weld->setBreakForce(d.breakForce);
        return weld;
    }
    if (b == &a) return nullptr;
    auto* rope = e.addComponent<RopeJoint>();
    if (b) rope->setConnectedBody(b);
    rope->setAnchor(d.anchor);
    rope->setConnectedAnchor(d.connectedAnchor);
    rope->setLength(d.length);
    rope->setBreakForce(d.breakForce);
    return rope;
}

// Length and break force are not compared: two ropes between the same points with different
// lengths count as the same tie.
bool isTie(const Joint& j, const RigidBody* b, const JointDescription& d) {
    JointDescription mine;
    if (j.isDestroyed() || !describeJoint(j, mine) || mine.kind != d.kind) return false;
    constexpr float kSame = 1e-3f;
    // A tie whose body went is the one an undo brings back: the anchors tell it apart.
    bool sameBody = j.connectedBody() == b || (b && j.lostConnection());
    return sameBody && Vector3::distance(mine.anchor, d.anchor) < kSame &&
           Vector3::distance(mine.connectedAnchor, d.connectedAnchor) < kSame;
}

void untieCopy(Entity& copy) {
    for (Joint* j : copy.getComponentsInChildren<Joint>(true)) {
        JointDescription d;
        RigidBody* other = j->connectedBody();
        // A tie stays only when its other body sits under `copy`, which must be the root of its
        // own hierarchy for the test to hold. A rope to the world has no other body and goes;
        // other joint kinds are left alone.
        if (!describeJoint(*j, d) || (other && &other->entity().root() == &copy)) continue;
        // Disabled first, so playerJoints passes over it at once, whenever the destroy takes
        // effect.
        j->setEnabled(false);
        copy.world().destroy(j);
    }
}

std::vector<Joint*> playerJoints(World& world) {
    std::vector<Joint*> out;
    for (const TypeInfo* type : {&typeInfoOf<RopeJoint>(), &typeInfoOf<FixedJoint>()})
        for (Component* c : world.componentsOfType(*type))
            if (!c->isDestroyed() && c->isActiveAndEnabled()) out.push_back(static_cast<Joint*>(c));
    return out;
}

namespace {

nlohmann::json vec(Vector3 v) {
    return {v.x, v.y, v.z};
}

bool readVec(const nlohmann::json& j, const char* key, const std::string& path, Vector3& out,
             std::string& error) {
    auto it = j.find(key);
    // A missing key is no error: `out` keeps what the caller put there, which in jointFromJson is
    // the JointDescription default.
    if (it == j.end()) return true;
    bool ok = it->is_array() && it->size() == 3;
    float f[3] = {0, 0, 0};
    for (size_t i = 0; ok && i < 3; ++i) {
        // Tested as a double before narrowing: 1e300 is finite here but would not fit a float.
        ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) &&
             std::fabs((*it)[i].get<double>()) <= kWorldExtent;
        if (ok) f[i] = (*it)[i].get<float>();
    }
    if (!ok) {
        error = path + "." + key + ": three numbers within the world's extent expected";
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool readNumber(const nlohmann::json& j, const char* key, const std::string& path, float lo,
                float hi, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo ||
        it->get<double>() > hi) {
        error = path + "." + key + ": a number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + " expected";
        return false;
    }
    out = it->get<float>();
    return true;
}

}  // namespace

nlohmann::json jointToJson(const JointDescription& d) {
    nlohmann::json j = {{"kind", d.kind == JointDescription::Kind::Rope ? "rope" : "weld"},
                        {"anchor", vec(d.anchor)},
                        {"breakForce", d.breakForce}};
    // A weld omits both fields, so it reads back with the default length 1 rather than the 0
    // describeJoint gave; makeJoint uses neither for a weld.
    if (d.kind == JointDescription::Kind::Rope) {
        j["connectedAnchor"] = vec(d.connectedAnchor);
        j["length"] = d.length;
    }
    return j;
}

bool jointFromJson(const nlohmann::json& j, const std::string& path, JointDescription& out,
                   std::string& error) {
    if (!j.is_object()) {
        error = path + ": an object expected";
        return false;
    }
    auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string() || (*kind != "rope" && *kind != "weld")) {
        error = path + ".kind: \"rope\" or \"weld\" expected";
        return false;
    }
    JointDescription d;
    d.kind = *kind == "rope" ? JointDescription::Kind::Rope : JointDescription::Kind::Weld;
    // The chain stops at the first bad field, so `error` names one fault, and `out` is assigned
    // only once every field has passed.
    if (!readVec(j, "anchor", path, d.anchor, error) ||
        !readVec(j, "connectedAnchor", path, d.connectedAnchor, error) ||
        !readNumber(j, "length", path, RopeJoint::kMinLength, kWorldExtent, d.length, error) ||
        !readNumber(j, "breakForce", path, 0.0f, kMaxBreakForce, d.breakForce, error))
        return false;
    out = d;
    return true;
}

}  // namespace sb
