// Plain Bullet holding what a built map holds, for the benches on the real map: its static
// colliders, and its bodies as they come, each a compound of its colliders where it stands,
// its joints as Bullet's stock hinge and cone-twist. Every setting is left at Bullet's default
// (the pile is built untuned); kinematic bodies stand still as static geometry, since nothing
// here moves them.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "bare_bullet.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"

namespace sb {

struct BareMapCopy {
    BarePile pile{0, false, false};
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::map<const RigidBody*, btRigidBody*> copies;
    int skipped = 0;  // colliders of a kind not copied

    static btQuaternion btq(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

    // The map's static colliders: the solid ones no body carries.
    void addStatics(Scene& scene) {
        scene.forEachEntity([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            for (Collider* c : e.getComponents<Collider>())
                if (c->enabled() && !c->isTrigger() && !c->attachedRigidbody()) {
                    btTransform place;
                    if (btCollisionShape* shape = shapeOf(*c, btTransform::getIdentity(), place))
                        pile.add(shape, 0, place.getOrigin(), 0.0f, place.getRotation());
                }
        });
    }

    // Every body of the scene not copied yet, where it stands and as it moves, and the joints
    // between copied bodies that came with them.
    void addNewBodies(Scene& scene) {
        std::vector<const RigidBody*> added;
        scene.forEachEntity([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            auto* rb = e.getComponent<RigidBody>();
            if (!rb || !rb->enabled() || copies.count(rb)) return;
            if (btRigidBody* copy = addBody(*rb)) {
                copies[rb] = copy;
                added.push_back(rb);
            }
        });
        for (const RigidBody* rb : added)
            for (Joint* j : rb->entity().getComponents<Joint>())
                addJoint(*j);
    }

    // A collider's shape, sized as it stands, and its place in `frame` (the inverse of its
    // body's placement, or identity for static geometry). Null for a kind not copied.
    btCollisionShape* shapeOf(const Collider& c, const btTransform& frame, btTransform& place) {
        const Transform& t = c.entity().transform();
        Vector3 s = t.lossyScale();
        btCollisionShape* shape = nullptr;
        Vector3 at = t.position();
        Quaternion turn = t.rotation();
        if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            shape = new btBoxShape(BarePile::bt(Vector3::scale(box->size(), s) * 0.5f));
            at = t.transformPoint(box->center());
        } else if (auto* ball = dynamic_cast<const SphereCollider*>(&c)) {
            shape = new btSphereShape(ball->radius() * std::max({s.x, s.y, s.z}));
            at = t.transformPoint(ball->center());
        } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
            int axis = std::clamp(cap->direction(), 0, 2);
            float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float r = cap->radius() * across;
            float h = std::max(cap->height() * along - 2.0f * r, 0.0f);
            if (axis == 0)
                shape = new btCapsuleShapeX(r, h);
            else if (axis == 1)
                shape = new btCapsuleShape(r, h);
            else
                shape = new btCapsuleShapeZ(r, h);
            at = t.transformPoint(cap->center());
        } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
            // The points go in placed and scaled, relative to `frame`.
            std::vector<Vector3> points = mesh->resolvedPoints();
            std::vector<int> triangles = mesh->resolvedTriangles();
            auto corner = [&](Vector3 p) {
                return frame * BarePile::bt(t.transformPoint(p + mesh->center()));
            };
            if (mesh->convex() || triangles.empty()) {
                auto* hull = new btConvexHullShape();
                for (Vector3 p : points)
                    hull->addPoint(corner(p), false);
                hull->recalcLocalAabb();
                shape = hull;
            } else {
                meshes.push_back(std::make_unique<btTriangleMesh>());
                for (size_t i = 0; i + 2 < triangles.size(); i += 3)
                    meshes.back()->addTriangle(corner(points.at(triangles[i])),
                                               corner(points.at(triangles[i + 1])),
                                               corner(points.at(triangles[i + 2])));
                shape = new btBvhTriangleMeshShape(meshes.back().get(), true);
            }
            place = btTransform::getIdentity();
            pile.shapes.emplace_back(shape);
            return shape;
        } else {
            ++skipped;
            return nullptr;
        }
        place = frame * btTransform(btq(turn), BarePile::bt(at));
        pile.shapes.emplace_back(shape);
        return shape;
    }

    btRigidBody* addBody(const RigidBody& rb) {
        const Transform& t = rb.entity().transform();
        btTransform placed(btq(t.rotation()), BarePile::bt(t.position()));
        btTransform frame = placed.inverse();
        auto* compound = new btCompoundShape();
        pile.shapes.emplace_back(compound);
        rb.entity().forEachInTree([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            for (Collider* c : e.getComponents<Collider>()) {
                if (!c->enabled() || c->isTrigger() || c->attachedRigidbody() != &rb) continue;
                btTransform place;
                if (btCollisionShape* shape = shapeOf(*c, frame, place))
                    compound->addChildShape(place, shape);
            }
        });
        if (compound->getNumChildShapes() == 0) return nullptr;
        // A lone shape needs no compound: the copy is placed where the shape is, and Bullet's
        // plain shapes collide faster than a compound of one.
        btCollisionShape* shape = compound;
        if (compound->getNumChildShapes() == 1) {
            shape = compound->getChildShape(0);
            placed = placed * compound->getChildTransform(0);
        }
        float mass = rb.isKinematic() ? 0.0f : rb.mass();
        // No sweep extent: an untuned pile has no continuous collision.
        btRigidBody* copy = pile.add(shape, mass, placed.getOrigin(), 0.0f, placed.getRotation());
        if (mass > 0) {
            copy->setLinearVelocity(BarePile::bt(rb.velocity()));
            copy->setAngularVelocity(BarePile::bt(rb.angularVelocity()));
        }
        return copy;
    }

    // A hinge or a cone-twist between two copied bodies, at the joint's anchor as it stands.
    void addJoint(const Joint& j) {
        auto a = copies.find(j.entity().getComponent<RigidBody>());
        auto b = copies.find(j.connectedBody());
        if (a == copies.end() || b == copies.end()) return;
        const Transform& t = j.entity().transform();
        btVector3 pivot = BarePile::bt(t.transformPoint(j.anchor()));
        btVector3 axis = BarePile::bt(t.rotation() * j.axis());
        if (axis.length2() < 1e-8f) axis = {1, 0, 0};
        axis.normalize();
        btTransform toA = a->second->getWorldTransform().inverse();
        btTransform toB = b->second->getWorldTransform().inverse();
        btTypedConstraint* made = nullptr;
        if (dynamic_cast<const HingeJoint*>(&j)) {
            made = new btHingeConstraint(*a->second, *b->second, toA * pivot, toB * pivot,
                                         toA.getBasis() * axis, toB.getBasis() * axis);
        } else if (auto* cone = dynamic_cast<const ConeTwistJoint*>(&j)) {
            // The cone-twist twists about its frame's X axis: the joint's axis.
            btQuaternion turn = btQuaternion::getIdentity();
            btVector3 x(1, 0, 0);
            btVector3 cross = x.cross(axis);
            if (cross.length2() > 1e-8f)
                turn = btQuaternion(cross.normalized(),
                                    std::acos(std::clamp(x.dot(axis), -1.0f, 1.0f)));
            else if (x.dot(axis) < 0)
                turn = btQuaternion({0, 1, 0}, SIMD_PI);
            btTransform at(turn, pivot);
            auto* c = new btConeTwistConstraint(*a->second, *b->second, toA * at, toB * at);
            c->setLimit(btRadians(cone->swingSpan1()), btRadians(cone->swingSpan2()),
                        btRadians(cone->twistSpan()));
            made = c;
        } else {
            ++skipped;
            return;
        }
        pile.joints.emplace_back(made);
        pile.world.addConstraint(made, true);
    }
};

}  // namespace sb
