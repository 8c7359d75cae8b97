#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

Collider::~Collider() = default;

void Collider::setTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setMaterial(float friction, float bounciness, float rollingFriction) {
    if (!std::isfinite(friction) || !std::isfinite(bounciness) || !std::isfinite(rollingFriction)) {
        Log::warning("physics: non-finite material on \"" + entity().name() + "\" ignored");
        return;
    }
    friction_ = std::max(friction, 0.0f);
    bounciness_ = clamp01(bounciness);
    rollingFriction_ = std::max(rollingFriction, 0.0f);
    shapeChanged();
}

RigidBody* Collider::attachedRigidbody() const {
    return entity().getComponentInParent<RigidBody>();
}

void Collider::shapeChanged() {
    if (!shape_) return;
    if (auto* pw = PhysicsWorld::of(world())) pw->colliderChanged(shape_);
}

void Collider::awake() {
    if (auto* pw = PhysicsWorld::of(world())) shape_ = pw->createCollider(*this);
}

void Collider::onEnable() {
    if (auto* pw = PhysicsWorld::of(world())) pw->setColliderLive(shape_, true);
}

void Collider::onDisable() {
    if (auto* pw = PhysicsWorld::of(world())) pw->setColliderLive(shape_, false);
}

void Collider::onDestroy() {
    if (auto* pw = PhysicsWorld::of(world())) pw->destroyCollider(shape_);
    shape_ = nullptr;
}

namespace {
bool finiteSize(float v) {
    return std::isfinite(v);
}
bool warnIfBad(bool ok, const Component& c, const char* what) {
    if (!ok)
        Log::warning(std::string("physics: non-finite ") + what + " on \"" + c.entity().name() +
                     "\" ignored");
    return ok;
}
}  // namespace

void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
    reflectCommon(b);
    b.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

void BoxCollider::setCenter(Vector3 c) {
    if (!warnIfBad(c.isFinite(), *this, "centre")) return;
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
    if (!warnIfBad(s.isFinite(), *this, "size")) return;
    size_ = s;
    shapeChanged();
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
    reflectCommon(b);
    b.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

void SphereCollider::setCenter(Vector3 c) {
    if (!warnIfBad(c.isFinite(), *this, "centre")) return;
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (!warnIfBad(finiteSize(r), *this, "radius")) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& b) {
    reflectCommon(b);
    b.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setCenter(Vector3 c) {
    if (!warnIfBad(c.isFinite(), *this, "centre")) return;
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    if (!warnIfBad(finiteSize(r), *this, "radius")) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!warnIfBad(finiteSize(h), *this, "height")) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
    reflectCommon(b);
    b.field("mesh", &MeshCollider::mesh_)
        .field("convex", &MeshCollider::convex_)
        .field("points", &MeshCollider::points_)
        .field("triangles", &MeshCollider::triangles_)
        .field("center", &MeshCollider::center_);
}

void MeshCollider::setMesh(std::string name) {
    mesh_ = std::move(name);
    shapeChanged();
}

void MeshCollider::setPoints(std::vector<Vector3> points, std::vector<int> triangles) {
    for (Vector3 p : points)
        if (!warnIfBad(p.isFinite(), *this, "mesh point")) return;
    points_ = std::move(points);
    triangles_ = std::move(triangles);
    shapeChanged();
}

void MeshCollider::setConvex(bool on) {
    convex_ = on;
    shapeChanged();
}

std::vector<Vector3> MeshCollider::resolvedPoints() const {
    if (!points_.empty() || mesh_.empty()) return points_;
    if (mesh_ == "box")
        return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    if (mesh_ == "ramp")
        return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
                {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
    Log::warning("physics: unknown mesh \"" + mesh_ + "\" on \"" + entity().name() + "\"");
    return {};
}

std::vector<int> MeshCollider::resolvedTriangles() const {
    if (!points_.empty() || mesh_.empty()) return triangles_;
    if (mesh_ == "box")
        return {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    if (mesh_ == "ramp")
        return {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 0, 4, 5, 0, 5, 1, 0, 2, 4, 1, 5, 3};
    return {};
}

}  // namespace sb
