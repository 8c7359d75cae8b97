/*
 * Keeps the local placement as the source and derives the world one lazily. Setters write local
 * fields and mark the subtree dirty; world getters go through refresh(), which brings the
 * ancestors up to date first. World-space setters convert into the parent's space and store the
 * result as local values.
 */
#include "platform/scene/transform.h"

#include "platform/scene/entity.h"

namespace sb {

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markWorldDirty();
}

void Transform::setLocalRotation(Quaternion r) {
    localRotation_ = r.normalized();
    markWorldDirty();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markWorldDirty();
}

void Transform::setLocal(Vector3 position, Quaternion rotation, Vector3 scale) {
    localPosition_ = position;
    localRotation_ = rotation.normalized();
    localScale_ = scale;
    markWorldDirty();
}

void Transform::restoreLocal(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    markWorldDirty();
}

// Doesn't stop at a transform that is already dirty: version_ must grow on every change, here and
// in all descendants, even if nobody read the world values in between.
void Transform::markWorldDirty() {
    dirty_ = true;
    ++version_;
    for (Entity* child : entity_->children())
        child->transform().markWorldDirty();
}

// Asking the parent for its values refreshes it first, so a clean transform has clean ancestors.
// Rotation and scale are carried beside the matrix instead of being extracted from it.
void Transform::refresh() const {
    if (!dirty_) return;
    Matrix4 local = Matrix4::trs(localPosition_, localRotation_, localScale_);
    if (Entity* parent = entity_->parent()) {
        const Transform& pt = parent->transform();
        world_ = pt.localToWorldMatrix() * local;
        worldRotation_ = (pt.rotation() * localRotation_).normalized();
        worldScale_ = Vector3::scale(pt.lossyScale(), localScale_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const Matrix4& Transform::localToWorldMatrix() const {
    refresh();
    return world_;
}

Vector3 Transform::position() const {
    refresh();
    return {world_.m[12], world_.m[13], world_.m[14]};
}

Quaternion Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

void Transform::setPosition(Vector3 p) {
    if (Entity* parent = entity_->parent())
        setLocalPosition(parent->transform().inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(Quaternion r) {
    // World rotation is parent times local, so the parent's inverse goes on the left: under a
    // parent turned 90 degrees about Y, a world turn of 120 is stored as 30.
    if (Entity* parent = entity_->parent())
        setLocalRotation(Quaternion::inverse(parent->transform().rotation()) * r);
    else
        setLocalRotation(r);
}

// Writes both fields before a single dirty pass, where two separate setters would walk the subtree
// twice.
void Transform::setPositionAndRotation(Vector3 p, Quaternion r) {
    if (Entity* parent = entity_->parent()) {
        const Transform& pt = parent->transform();
        localPosition_ = pt.inverseTransformPoint(p);
        localRotation_ = (Quaternion::inverse(pt.rotation()) * r).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = r.normalized();
    }
    markWorldDirty();
}

Vector3 Transform::transformPoint(Vector3 p) const {
    return localToWorldMatrix().multiplyPoint(p);
}

Vector3 Transform::inverseTransformPoint(Vector3 p) const {
    return localToWorldMatrix().inverse().multiplyPoint(p);
}

Vector3 Transform::inverseTransformDirection(Vector3 d) const {
    return Quaternion::inverse(rotation()) * d;
}

Vector3 Transform::transformVector(Vector3 v) const {
    return localToWorldMatrix().multiplyVector(v);
}

Vector3 Transform::inverseTransformVector(Vector3 v) const {
    return localToWorldMatrix().inverse().multiplyVector(v);
}

void Transform::lookAt(Vector3 target, Vector3 up) {
    Vector3 dir = target - position();
    // The limit is on the squared length, so a target closer than 1e-6 gives no usable direction
    // and the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(dir, up));
}

}  // namespace sb
