#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace sb {

class Entity;
class Joint;
class RigidBody;
class World;

// What the player tied, apart from the bodies it ties: enough to make the same rope or weld
// again (after an undo, from a save). Whoever stores it names the two bodies its own way.
struct JointDescription {
    enum class Kind { Rope, Weld };
    Kind kind = Kind::Rope;
    Vector3 anchor;           // on the first body, in its entity's local space
    Vector3 connectedAnchor;  // on the second body, local; a world point when there is none
    float length = 1.0f;      // ropes only
    float breakForce = 0.0f;  // newtons; 0 never breaks
};

// The description of a rope or a weld; false for any other joint.
bool describeJoint(const Joint& j, JointDescription& out);
// Ties `a` to `b` (to the world when `b` is null; a weld needs both) as described.
Joint* makeJoint(RigidBody& a, RigidBody* b, const JointDescription& d);
// Whether `j`, on its body, is the described tie to `b`.
bool isTie(const Joint& j, const RigidBody* b, const JointDescription& d);
// A copy of an object (the duplicate tool's) keeps the ties between its own parts only: a
// rope or weld of the original to the map or to another object stays the original's.
void untieCopy(Entity& copy);
// Every rope and weld in play, snapped ones included (not the copies an undo keeps).
std::vector<Joint*> playerJoints(World& world);

// A description as a save stores it beside the two bodies' ids:
//   {"kind": "rope", "anchor": [x, y, z], "connectedAnchor": [x, y, z], "length": 2.1,
//    "breakForce": 4000}
nlohmann::json jointToJson(const JointDescription& d);
// False with "<path>: <what is wrong>" in `error` for a document that is not one.
bool jointFromJson(const nlohmann::json& j, const std::string& path, JointDescription& out,
                   std::string& error);

}  // namespace sb
