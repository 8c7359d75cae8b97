// Bullet shapes built from the colliders, with the scale guard.
#include "platform/physics/physics_backend.h"

#include <algorithm>

#include "platform/core/math.h"
#include "platform/core/text_form.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

namespace sb {

namespace {

// Turns each collider record into a Bullet shape sized by its entity's scale. The scale is first
// made positive and clamped around its initial value, then baked into the shape, so world
// transforms carry only position and rotation. A build retires the record's old shape and
// refreshes the volume, wheel axis and raw scale kept beside it. The body code later uses the
// volumes to weigh the centre of mass and the wheel axis to choose rolling resistance. The raw
// scale tells the sync pass when a rebuild is due.
float maxAbs3(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// A hull with all its points on the rims of its two end faces (a tyre, a drum) is a wheel
// cut into facets: it rolls about that axis as a cylinder does, and needs rolling
// resistance as one, or it rocks from facet to facet on whatever it lies on for seconds.
// Eight sides at least, and rims round to a fiftieth of their radius.
constexpr size_t kWheelMinPoints = 16;
constexpr float kWheelTolerance = 0.02f;

// Returns 0, 1 or 2 for the first axis that passes, or -1. The points must already be scaled,
// since a stretched wheel is no longer round.
int wheelAxisOf(const std::vector<Vector3>& pts) {
    if (pts.size() < kWheelMinPoints) return -1;
    Vector3 lo = pts[0], hi = pts[0];
    for (Vector3 p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vector3 mid = (lo + hi) * 0.5f;
    for (int a = 0; a < 3; ++a) {
        int u = (a + 1) % 3, v = (a + 2) % 3;
        float r = (hi[u] - lo[u]) * 0.5f;
        float tol = r * kWheelTolerance;
        // The negated comparisons also reject NaN extents. With r = 0.5 the tolerance is 0.01, so
        // a half extent of 0.52 across the other axis is not round enough.
        if (!(r > kMinExtent) || !(hi[a] - lo[a] > kMinExtent) ||
            std::fabs((hi[v] - lo[v]) * 0.5f - r) > tol)
            continue;
        bool wheel = std::all_of(pts.begin(), pts.end(), [&](Vector3 p) {
            // A point in the middle of a face lies r away from the rim, so a single hub vertex is
            // enough to fail the hull.
            bool onFace = std::fabs(p[a] - lo[a]) <= tol || std::fabs(p[a] - hi[a]) <= tol;
            return onFace && std::fabs(std::hypot(p[u] - mid[u], p[v] - mid[v]) - r) <= tol;
        });
        if (wheel) return a;
    }
    return -1;
}

}  // namespace

// --- shapes ---
Vector3 PhysicsWorld::Impl::guardedScale(PhysicsCollider& c) {
    Vector3 s = c.comp->transform().lossyScale();
    Vector3 s0 = c.initialScale;
    bool clamped = false;
    auto fix = [&](float v, float v0) {
        // A zero or non-finite initial scale gives no usable reference, so 1 takes its place.
        float ref = std::fabs(v0) > kMinExtent && std::isfinite(v0) ? std::fabs(v0) : 1.0f;
        float lo = std::max(ref * 0.01f, kMinExtent), hi = std::min(ref * 100.0f, 1.0e4f);
        // The sign is dropped without a warning, and a non-finite scale counts as 0, so it ends up
        // at the lower bound. An initial scale of 2 allows up to 200; one of 500 stops at 10000,
        // not 50000.
        float a = std::isfinite(v) ? std::fabs(v) : 0.0f;
        if (a < lo || a > hi) clamped = true;
        return clampf(a, lo, hi);
    };
    Vector3 out{fix(s.x, s0.x), fix(s.y, s0.y), fix(s.z, s0.z)};
    if (clamped)
        Log::warning("physics: scale " + toText(s) + " of " + nameOf(*c.comp) +
                     " is out of range; clamped to " + toText(out));
    return out;
}

void PhysicsWorld::Impl::buildShape(PhysicsCollider& c, bool forBody) {
    // The Bullet object still in the world may point at the old shape, and that shape at its mesh,
    // so both are kept until runRemovals has taken the object out.
    if (c.shape) retiredShapes.push_back(std::move(c.shape));
    if (c.mesh) retiredMeshes.push_back(std::move(c.mesh));
    Vector3 s = guardedScale(c);
    // The raw scale is kept, not the guarded one: the sync pass compares it exactly with
    // lossyScale, and a clamped value would differ each step and cause endless rebuilds.
    c.builtScale = c.comp->transform().lossyScale();
    Collider* col = c.comp;
    // Only the hull branch sets this again, so a rebuilt collider cannot keep an old axis.
    c.wheelAxis = -1;
    if (auto* box = dynamic_cast<BoxCollider*>(col)) {
        Vector3 h = Vector3::scale(box->size_, s) * 0.5f;
        h = {std::max(std::fabs(h.x), kMinExtent), std::max(std::fabs(h.y), kMinExtent),
             std::max(std::fabs(h.z), kMinExtent)};
        auto shape = std::make_unique<btBoxShape>(bt(h));
        // A margin larger than the box would turn it inside out.
        shape->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
        c.volume = 8.0f * h.x * h.y * h.z;
        c.shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
        // gives 1.5.
        float r = std::max(std::fabs(sphere->radius_) * maxAbs3(s), kMinExtent);
        c.shape = std::make_unique<btSphereShape>(r);
        c.volume = 4.18879f * r * r * r;
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
        int axis = std::clamp(cap->direction_, 0, 2);
        float sa = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
        float so =
            axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        float r = std::max(std::fabs(cap->radius_) * so, kMinExtent);
        // Bullet wants the length between the cap centres, while height_ includes both caps.
        // Height 2 with radius 0.5 leaves 1; height 0.8 leaves 0, which is a ball of radius 0.5.
        float cyl = std::max(std::fabs(cap->height_) * sa - 2.0f * r, 0.0f);
        if (axis == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1)
            c.shape = std::make_unique<btCapsuleShape>(r, cyl);
        else
            c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        // One cylinder plus two half balls, with the common factor taken out.
        c.volume = 3.14159f * r * r * (cyl + 1.33333f * r);
    } else if (auto* mc = dynamic_cast<MeshCollider*>(col)) {
        std::vector<Vector3> pts = mc->resolvedPoints();
        std::vector<int> tris = mc->resolvedTriangles();
        // forBody is false for a trigger even when it sits on a body, so a trigger may still use
        // its triangles. Fewer than three indices fall through to the hull.
        bool asMesh = !mc->convex_ && !forBody && tris.size() >= 3;
        if (!mc->convex_ && forBody)
            Log::warning("physics: mesh collider on " + nameOf(*col) +
                         " belongs to a body; using its convex hull");
        // The hull branch reads pts[0], so there must be at least one point.
        if (pts.empty()) pts = {{0, 0, 0}};
        if (asMesh) {
            c.mesh = std::make_unique<btTriangleMesh>();
            int n = static_cast<int>(pts.size());
            // One or two leftover indices at the end are ignored.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                int a = tris[i], b = tris[i + 1], d = tris[i + 2];
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                c.mesh->addTriangle(bt(Vector3::scale(pts[a], s)), bt(Vector3::scale(pts[b], s)),
                                    bt(Vector3::scale(pts[d], s)));
            }
            // The tree below is built over the triangles, so an empty mesh gets one of zero size.
            if (c.mesh->getNumTriangles() == 0)
                c.mesh->addTriangle({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
            c.volume = 0.0f;
        } else {
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vector3& p : pts)
                p = Vector3::scale(p, s);
            Vector3 lo = pts[0], hi = lo;
            for (Vector3 q : pts) {
                // False puts off the bounds update, which is then done once after the loop rather
                // than for each point.
                hull->addPoint(bt(q), false);
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
            }
            hull->recalcLocalAabb();
            Vector3 ext = hi - lo;
            // Bullet grows a hull by its margin: keep it thin so ramps sit where drawn.
            hull->setMargin(
                std::min(0.01f, 0.1f * std::max(kMinExtent, std::min({ext.x, ext.y, ext.z}))));
            // A rough guess of half the bounding box: extents 2, 1 and 1 give a volume of 1. A
            // flat hull still gets some thickness.
            c.volume = std::max(ext.x, kMinExtent) * std::max(ext.y, kMinExtent) *
                       std::max(ext.z, kMinExtent) * 0.5f;
            c.wheelAxis = wheelAxisOf(pts);
            c.shape = std::move(hull);
        }
    }
}

Vector3 PhysicsWorld::Impl::centerOf(const Collider& c) {
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return b->center_;
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->center_;
    if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) return k->center_;
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) return m->center_;
    return {};
}

btTransform PhysicsWorld::Impl::colliderWorld(const Collider& c) {
    const Transform& t = c.transform();
    return makeTransform(t.transformPoint(centerOf(c)), t.rotation());
}

}  // namespace sb
