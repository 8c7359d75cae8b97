// Plain Bullet holding what a built map holds: its static colliders, and copies of bodies
// placed on it, every setting left at Bullet's default. The benches on the real map step it
// beside ours in the same process.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "bare_bullet.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"

namespace sb {

// Counts the fixed steps the frame loop runs, so plain Bullet takes as many.
class StepCounter : public Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

struct BareMap {
    BarePile pile{0, false, false};
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    int skipped = 0;  // colliders of a kind not copied

    explicit BareMap(const Scene& scene) {
        scene.forEachEntity([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            for (Collider* c : e.getComponents<Collider>())
                if (c->enabled() && !c->isTrigger() && !c->attachedRigidbody()) addStatic(*c);
        });
    }

    static btQuaternion btq(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

    // The collider's shape in world space, or in the frame of `frame` when given.
    btCollisionShape* shapeOf(const Collider& c, btTransform& at, const Transform* frame) {
        const Transform& t = c.entity().transform();
        auto place = [&](Vector3 local) {
            Vector3 world = t.transformPoint(local);
            at.setOrigin(BarePile::bt(frame ? frame->inverseTransformPoint(world) : world));
            Quaternion turn =
                frame ? Quaternion::inverse(frame->rotation()) * t.rotation() : t.rotation();
            at.setRotation(btq(turn));
        };
        at.setIdentity();
        Vector3 s = t.lossyScale();
        if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            place(box->center());
            return new btBoxShape(BarePile::bt(Vector3::scale(box->size(), s) * 0.5f));
        }
        if (auto* ball = dynamic_cast<const SphereCollider*>(&c)) {
            place(ball->center());
            return new btSphereShape(ball->radius() * std::max({s.x, s.y, s.z}));
        }
        if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
            place(capsule->center());
            float r = capsule->radius() * std::max({s.x, s.y, s.z});
            float h = std::max(capsule->height() * s.y - 2.0f * r, 0.0f);
            if (capsule->direction() == 0) return new btCapsuleShapeX(r, h);
            if (capsule->direction() == 2) return new btCapsuleShapeZ(r, h);
            return new btCapsuleShape(r, h);
        }
        if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
            std::vector<Vector3> points = mesh->resolvedPoints();
            std::vector<int> triangles = mesh->resolvedTriangles();
            // Points in world space (or the frame's): placement and scale are in them.
            auto point = [&](Vector3 p) {
                Vector3 world = t.transformPoint(p + mesh->center());
                return BarePile::bt(frame ? frame->inverseTransformPoint(world) : world);
            };
            if (mesh->convex() || triangles.empty() || frame) {
                auto* hull = new btConvexHullShape();
                for (Vector3 p : points)
                    hull->addPoint(point(p), false);
                hull->recalcLocalAabb();
                return hull;
            }
            meshes.push_back(std::make_unique<btTriangleMesh>());
            for (size_t i = 0; i + 2 < triangles.size(); i += 3)
                meshes.back()->addTriangle(point(points.at(triangles[i])),
                                           point(points.at(triangles[i + 1])),
                                           point(points.at(triangles[i + 2])));
            return new btBvhTriangleMeshShape(meshes.back().get(), true);
        }
        ++skipped;
        return nullptr;
    }

    void addStatic(const Collider& c) {
        btTransform at;
        btCollisionShape* shape = shapeOf(c, at, nullptr);
        if (!shape) return;
        pile.shapes.emplace_back(shape);
        pile.add(shape, 0, at.getOrigin(), 0.0f, at.getRotation());
    }

    // A dynamic copy of `rb` where it stands: one shape, or a compound of its colliders.
    btRigidBody* addBody(const RigidBody& rb) {
        const Transform& frame = rb.entity().transform();
        std::vector<std::pair<btCollisionShape*, btTransform>> parts;
        for (Collider* c : rb.entity().getComponentsInChildren<Collider>()) {
            if (c->isTrigger() || c->attachedRigidbody() != &rb) continue;
            btTransform at;
            if (btCollisionShape* shape = shapeOf(*c, at, &frame)) {
                pile.shapes.emplace_back(shape);
                parts.emplace_back(shape, at);
            }
        }
        if (parts.empty()) return nullptr;
        btCollisionShape* shape = parts.front().first;
        btTransform offset = parts.front().second;
        if (parts.size() > 1) {
            auto* compound = new btCompoundShape();
            for (auto& [part, at] : parts)
                compound->addChildShape(at, part);
            pile.shapes.emplace_back(compound);
            shape = compound;
            offset.setIdentity();
        }
        btTransform placed =
            btTransform(btq(frame.rotation()), BarePile::bt(frame.position())) * offset;
        return pile.add(shape, rb.mass(), placed.getOrigin(), 0.0f, placed.getRotation());
    }
};

}  // namespace sb
