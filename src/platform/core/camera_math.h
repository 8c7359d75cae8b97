#pragma once

#include "platform/core/math.h"

// Screen-point conversions of a perspective camera. Screen points are pixels with the
// origin at the lower left; depth runs along the camera's forward axis. Kept here, away from
// any renderer, because taps are turned into world points in headless runs too.
namespace sb {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

struct CameraView {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float screenWidth = 1280.0f;
    float screenHeight = 720.0f;

    float aspect() const { return screenHeight > 0.0f ? screenWidth / screenHeight : 1.0f; }
    // screen.z is the depth along the forward axis.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    // From the near plane through the screen point.
    Ray screenPointToRay(Vector2 screen) const;
    // x, y in pixels; z the depth along the forward axis (negative behind the camera).
    Vector3 worldToScreenPoint(Vector3 world) const;
    Matrix4 viewMatrix() const { return Matrix4::view(position, rotation); }
    Matrix4 projectionMatrix() const {
        return Matrix4::perspective(fieldOfView, aspect(), nearClip, farClip);
    }
};

}  // namespace sb
