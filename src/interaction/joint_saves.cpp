/*
 * Writes the live ropes and welds to the save's "joints" list and ties them again on load. Both
 * directions go through JointDescription, with the two bodies added as ids from SavedBodies, so
 * the bodies must already be findable when applyJoints runs. A bad entry is reported in `refused`
 * and skipped while the rest still load.
 */
#include "interaction/joint_saves.h"

#include "interaction/joint_description.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "saves/save_parts.h"

namespace sb {

namespace {

using nlohmann::json;

constexpr size_t kMaxSavedJoints = 100000;

json writeJoints(World& world, const SavedBodies& bodies) {
    json list = json::array();
    for (Joint* j : playerJoints(world)) {
        JointDescription d;
        // A snapped rope or one whose other body went is no tie any more.
        if (j->isBroken() || j->lostConnection() || !describeJoint(*j, d)) continue;
        json body = bodies.idOf(&j->entity());
        RigidBody* other = j->connectedBody();
        json connected = other ? bodies.idOf(&other->entity()) : json();
        // A null `connected` means a rope to the world when `other` is null too, but a body
        // without an id when it is not; only the second drops the tie.
        if (body.is_null() || (other && connected.is_null())) continue;
        json entry = jointToJson(d);
        entry["body"] = std::move(body);
        if (other) entry["connectedBody"] = std::move(connected);
        list.push_back(std::move(entry));
    }
    // Null, not an empty array, when nothing is tied.
    return list.empty() ? json() : list;
}

RigidBody* bodyOf(const SavedBodies& bodies, const json& id, const std::string& path,
                  std::string& error) {
    std::string why;
    Entity* e = bodies.find(id, why);
    RigidBody* rb = e ? e->getComponent<RigidBody>() : nullptr;
    if (!rb) error = path + ": " + (e ? "that body is gone" : why);
    return rb;
}

void applyJoints(World&, const json& list, const std::string& path, const SavedBodies& bodies,
                 std::vector<std::string>& refused) {
    if (!list.is_array() || list.size() > kMaxSavedJoints) {
        refused.push_back(path + ": expected a list of at most " + std::to_string(kMaxSavedJoints) +
                          " ropes and welds");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::string p = path + "[" + std::to_string(i) + "]";
        const json& entry = list[i];
        JointDescription d;
        std::string error;
        if (!entry.is_object()) {
            refused.push_back(p + ": expected a rope or a weld");
            continue;
        }
        if (!jointFromJson(entry, p, d, error)) {
            refused.push_back(error);
            continue;
        }
        auto own = entry.find("body");
        if (own == entry.end()) {
            refused.push_back(p + ": \"body\" is missing");
            continue;
        }
        RigidBody* a = bodyOf(bodies, *own, p + ".body", error);
        auto conn = entry.find("connectedBody");
        // The second lookup is skipped once the first has failed, so `error` keeps the first
        // reason. A connectedBody that is given but not found refuses the entry instead of tying
        // the rope to the world.
        RigidBody* b =
            a && conn != entry.end() ? bodyOf(bodies, *conn, p + ".connectedBody", error) : nullptr;
        if (!a || (conn != entry.end() && !b)) {
            refused.push_back(error);
            continue;
        }
        // With both bodies resolved, makeJoint refuses only a body tied to itself; without a
        // second one, only a weld. `b` alone therefore picks the message.
        if (!makeJoint(*a, b, d))
            refused.push_back(
                p + (b ? ": a body cannot be tied to itself" : ": a weld needs two bodies"));
    }
}

}  // namespace

void registerJointSaves() {
    registerSavePart({"joints", writeJoints, applyJoints});
}

}  // namespace sb
