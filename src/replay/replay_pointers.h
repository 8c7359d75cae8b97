#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

// The replay's look area, the whole screen behind its panel: a drag turns the free camera or
// swings the orbit, as a drag turns the camera in play.
class replay_look : public Component, public PointerHandler {
public:
    static void reflect(TypeBuilder<replay_look>& t);
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    int pointerId_ = 0;
    bool held_ = false;
    Vector2 last_;
};

// The replay's scrub bar: a press or a drag along it shows that moment; playback holds while
// the finger is down and goes on from there.
class replay_scrub : public Component, public PointerHandler {
public:
    static void reflect(TypeBuilder<replay_scrub>& t);
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    void seekTo(Vector2 screenPoint);

    int pointerId_ = 0;
    bool held_ = false;
    bool wasPlaying_ = false;
};

}  // namespace sb
