#include "replay/replay_pointers.h"

#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "replay/instant_replay.h"

namespace sb {

void replay_look::reflect(TypeBuilder<replay_look>&) {}

void replay_look::onPointerDown(const PointerEvent& e) {
    held_ = true;
    pointerId_ = e.pointerId;
    last_ = e.position;
}

void replay_look::onDrag(const PointerEvent& e) {
    if (!held_ || e.pointerId != pointerId_) return;
    if (InstantReplay* r = world().module<InstantReplay>()) r->look(e.position - last_);
    last_ = e.position;
}

void replay_look::onPointerUp(const PointerEvent& e) {
    if (e.pointerId == pointerId_) held_ = false;
}

void replay_scrub::reflect(TypeBuilder<replay_scrub>&) {}

void replay_scrub::seekTo(Vector2 p) {
    InstantReplay* r = world().module<InstantReplay>();
    Rect rect;
    if (!r || !uiScreenRect(entity(), rect) || rect.width <= 0.0f) return;
    r->seekProgress(world(), (p.x - rect.x) / rect.width);
}

void replay_scrub::onPointerDown(const PointerEvent& e) {
    InstantReplay* r = world().module<InstantReplay>();
    if (!r) return;
    held_ = true;
    pointerId_ = e.pointerId;
    wasPlaying_ = r->playing();
    r->setPlaying(false);
    seekTo(e.position);
}

void replay_scrub::onDrag(const PointerEvent& e) {
    if (held_ && e.pointerId == pointerId_) seekTo(e.position);
}

void replay_scrub::onPointerUp(const PointerEvent& e) {
    if (!held_ || e.pointerId != pointerId_) return;
    held_ = false;
    if (InstantReplay* r = world().module<InstantReplay>()) r->setPlaying(wasPlaying_);
}

}  // namespace sb
