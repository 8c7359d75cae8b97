#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace sb {

class Entity;

// Placement of an entity: local position, rotation and scale relative to its parent, with
// world values derived on demand and cached until something above or here changes.
class Transform {
public:
    explicit Transform(Entity& owner) : entity_(&owner) {}

    Entity& entity() const { return *entity_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion r);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg)); }
    void setLocal(Vector3 position, Quaternion rotation, Vector3 scale);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    // World scale as the product of the scales up the hierarchy (exact without skew).
    Vector3 lossyScale() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion r);
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg)); }
    void setPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Local space to world space and back: points get position, rotation and scale;
    // directions only rotation; vectors rotation and scale.
    Vector3 transformPoint(Vector3 p) const;
    Vector3 inverseTransformPoint(Vector3 p) const;
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const;
    Vector3 transformVector(Vector3 v) const;
    Vector3 inverseTransformVector(Vector3 v) const;

    // Turns the forward axis towards a world point, keeping Y as close to `up` as it can.
    void lookAt(Vector3 target, Vector3 up = Vector3::up());
    void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(Vector3 eulerDeg) {
        setLocalRotation(localRotation_ * Quaternion::euler(eulerDeg));
    }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Grows whenever this transform's world placement changes, also through an ancestor.
    // Backends compare it with the value they saw last to notice moves made by the game.
    uint64_t version() const { return version_; }
    // Puts back a local placement read earlier bit for bit (no normalising again), and then
    // the version read with it: a replay showed the past here and returns the present, and
    // the backends see no move.
    void restoreLocal(Vector3 position, Quaternion rotation);
    void restoreVersion(uint64_t v) { version_ = v; }

    // Called by Entity when the parent changes.
    void markWorldDirty();

private:
    void refresh() const;

    Entity* entity_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

    mutable bool dirty_ = true;
    mutable Matrix4 world_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    uint64_t version_ = 0;
};

}  // namespace sb
