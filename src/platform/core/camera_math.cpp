/*
 * Converts between pixels and world points by way of camera space. Both screen-to-world methods
 * start from localDirection, and worldToScreenPoint runs the same steps backwards.
 */
#include "platform/core/camera_math.h"

namespace sb {

namespace {
// Direction in camera space of the ray through a screen point, scaled so that z = 1.
Vector3 localDirection(const CameraView& c, float sx, float sy) {
    float tanY = std::tan(c.fieldOfView * kDeg2Rad * 0.5f);
    float tanX = tanY * c.aspect();
    // Pixels map to -1..1: at width 1280, sx 960 gives 0.5. A screen without size counts as its
    // centre.
    float nx = c.screenWidth > 0.0f ? 2.0f * sx / c.screenWidth - 1.0f : 0.0f;
    float ny = c.screenHeight > 0.0f ? 2.0f * sy / c.screenHeight - 1.0f : 0.0f;
    return {nx * tanX, ny * tanY, 1.0f};
}
}  // namespace

Vector3 CameraView::screenToWorldPoint(Vector3 screen) const {
    // Since the direction has z = 1, scaling by screen.z gives a depth along the forward axis, not
    // a distance along the ray.
    return position + rotation * (localDirection(*this, screen.x, screen.y) * screen.z);
}

Ray CameraView::screenPointToRay(Vector2 screen) const {
    Vector3 local = localDirection(*this, screen.x, screen.y);
    return {position + rotation * (local * nearClip), (rotation * local).normalized()};
}

Vector3 CameraView::worldToScreenPoint(Vector3 world) const {
    Vector3 local = Quaternion::inverse(rotation) * (world - position);
    float tanY = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float tanX = tanY * aspect();
    // A point in the camera's own plane has no projection and would divide by zero.
    if (std::fabs(local.z) < 1e-12f) return {0.0f, 0.0f, 0.0f};
    float nx = local.x / (local.z * tanX);
    float ny = local.y / (local.z * tanY);
    return {(nx + 1.0f) * 0.5f * screenWidth, (ny + 1.0f) * 0.5f * screenHeight, local.z};
}

}  // namespace sb
