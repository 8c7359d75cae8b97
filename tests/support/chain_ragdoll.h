/*
 * Builds a ragdoll from a table of capsules, giving each part a rigid body and joining it to an
 * earlier part. The function is inline so that several sources can include this header.
 */
#pragma once

#include <vector>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

// Shared by the physics tests and the physics benchmark, so both measure the same doll.
namespace sb {

// An 11-capsule ragdoll joined by hinges and cone-twists, like Bullet's own benchmark doll.
inline Entity* makeChainRagdoll(World& w, Vector3 at) {
    Entity* root = w.createEntity("Ragdoll");
    root->transform().setPosition(at);
    struct Part {
        const char* name;
        // Relative to the ragdoll's root, not to the parent part, since all parts are direct
        // children of the root.
        Vector3 pos;
        float radius, height;
        // Index of an earlier row in the table, or -1 for the part without a joint.
        int parent;
        bool hinge;
    };
    // A part must come after its parent, as the joint looks up a body that already exists.
    // LeftLowerLeg, for example, names row 3, LeftUpperLeg.
    const Part parts[] = {{"Pelvis", {0, 1.0f, 0}, 0.15f, 0.5f, -1, false},
                          {"Spine", {0, 1.4f, 0}, 0.15f, 0.5f, 0, false},
                          {"Head", {0, 1.8f, 0}, 0.1f, 0.3f, 1, false},
                          {"LeftUpperLeg", {-0.18f, 0.65f, 0}, 0.07f, 0.6f, 0, false},
                          {"LeftLowerLeg", {-0.18f, 0.2f, 0}, 0.05f, 0.5f, 3, true},
                          {"RightUpperLeg", {0.18f, 0.65f, 0}, 0.07f, 0.6f, 0, false},
                          {"RightLowerLeg", {0.18f, 0.2f, 0}, 0.05f, 0.5f, 5, true},
                          {"LeftUpperArm", {-0.35f, 1.45f, 0}, 0.05f, 0.4f, 1, false},
                          {"LeftLowerArm", {-0.7f, 1.45f, 0}, 0.04f, 0.35f, 7, true},
                          {"RightUpperArm", {0.35f, 1.45f, 0}, 0.05f, 0.4f, 1, false},
                          {"RightLowerArm", {0.7f, 1.45f, 0}, 0.04f, 0.35f, 9, true}};
    // Filled in table order, one body per row, so a row index is also an index here.
    std::vector<RigidBody*> bodies;
    for (const Part& p : parts) {
        Entity* e = w.createEntity(p.name, root);
        e->transform().setLocalPosition(p.pos);
        auto* rb = e->addComponent<RigidBody>();
        auto* c = e->addComponent<CapsuleCollider>();
        c->setRadius(p.radius);
        c->setHeight(p.height);
        if (p.parent >= 0) {
            // Both branches are cast because the conditional operator needs one common type.
            Joint* j = p.hinge ? static_cast<Joint*>(e->addComponent<HingeJoint>())
                               : static_cast<Joint*>(e->addComponent<ConeTwistJoint>());
            j->setConnectedBody(bodies[p.parent]);
        }
        bodies.push_back(rb);
    }
    return root;
}

}  // namespace sb
