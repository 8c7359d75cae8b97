#pragma once

#include <vector>

#include "platform/core/math.h"

namespace sb {

class Collider;
class Entity;
class RigidBody;

enum class ForceMode {
    Force,           // over one fixed step: an impulse of F x 0.02
    Impulse,         // right away, divided by the mass
    VelocityChange,  // right away, the mass ignored
    Acceleration,    // over one fixed step, the mass ignored
};

struct ContactPoint {
    Vector3 point;   // world space
    Vector3 normal;  // points from the other collider towards this one
    float separation = 0.0f;
};

// What a component learns when its collider starts touching another one.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // the other collider's body, null for static geometry
    Entity* entity = nullptr;        // the other collider's entity
    // The other body's velocity minus this one's, as they were before the step in which
    // the contact began (after the solver the impact is already gone).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Entity* entity = nullptr;        // the collider's entity
    RigidBody* rigidbody = nullptr;  // the body on that very entity, or null
};

}  // namespace sb
