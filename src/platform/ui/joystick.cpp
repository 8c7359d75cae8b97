/*
 * Turns a pointer's position into a deflection of at most length 1 and moves the handle to match.
 * A press claims the stick for its pointer id, and drags or releases with another id are ignored.
 */
#include "platform/ui/joystick.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"

namespace sb {

void Joystick::reflect(TypeBuilder<Joystick>& t) {
    t.field("handleRange", &Joystick::handleRange)
        .field("deadZone", &Joystick::deadZone)
        .field("handle", &Joystick::handle);
}

void Joystick::onPointerDown(const PointerEvent& e) {
    held_ = true;
    pointerId_ = e.pointerId;
    follow(e.position);
}

void Joystick::onDrag(const PointerEvent& e) {
    if (held_ && e.pointerId == pointerId_) follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent& e) {
    if (!held_ || e.pointerId != pointerId_) return;
    held_ = false;
    setValue({}, 0.0f);
}

// Without this a stick disabled while held would keep its last deflection.
void Joystick::onDisable() {
    held_ = false;
    setValue({}, 0.0f);
}

void Joystick::follow(Vector2 p) {
    Rect r;
    float scale = 1.0f;
    if (!uiScreenRect(entity(), r, &scale)) return;
    float radius = std::min(r.width, r.height) * 0.5f;
    if (radius <= 0.0f) return;
    Vector2 v = (p - r.center()) * (1.0f / radius);
    float m = v.magnitude();
    // With radius 100, an offset of (90, 120) gives (0.9, 1.2), length 1.5, and is cut to (0.6,
    // 0.8).
    if (m > 1.0f) v = v * (1.0f / m);
    if (m < deadZone) v = {};
    // Back to reference units, since placement multiplies by the scale again.
    setValue(v, radius / scale);
}

void Joystick::setValue(Vector2 v, float radiusUnits) {
    value_ = v;
    if (Entity* h = handle.get())
        if (auto* rt = h->getComponent<RectTransform>())
            rt->anchoredPosition = v * (radiusUnits * handleRange);
}

}  // namespace sb
