/*
 * Turns device and scripted events into input state that holds for one frame. The event methods
 * only queue; processInput, which has to run once per frame, clears the last frame's presses and
 * releases, lets runScripts add scripted taps and drags, then has apply work through the queue in
 * order. Queries such as getButtonDown and getAxis read the outcome. Fingers from devices and
 * scripts share one set of small numbers, handed out by freeFinger.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/render/window.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

constexpr std::pair<const char*, Key> kKeyNames[] = {
    {"Escape", Key::Escape},
    {"Back", Key::Back},
    {"R", Key::R},
    {"Space", Key::Space},
    {"W", Key::W},
    {"A", Key::A},
    {"S", Key::S},
    {"D", Key::D},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"LeftShift", Key::LeftShift},
    {"LeftControl", Key::LeftControl},
    {"MouseLeft", Key::MouseLeft},
    {"MouseRight", Key::MouseRight},
    {"MouseMiddle", Key::MouseMiddle},
};

// Mouse motion in pixels times this gives the "Mouse X" and "Mouse Y" axes.
constexpr float kMouseAxisSensitivity = 0.1f;

}  // namespace

// Names match exactly, capitals included; an unknown name leaves the output as it was.
bool keyFromName(std::string_view name, Key& out) {
    for (const auto& [n, k] : kKeyNames)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

Input::~Input() {
#ifdef __EMSCRIPTEN__
    if (browserCanvas_) disconnectBrowser();
#endif
    // The listener's callback holds this, so it must be gone before the object is.
    if (windowListener_ >= 0) Window::removeEventListener(windowListener_);
}

bool Input::connectToWindow() {
#if defined(__EMSCRIPTEN__)
    return connectToBrowser("#canvas");
#elif defined(SANDBOX_HAVE_SDL)
    // A second call keeps the one listener; with two, each event would be queued twice.
    if (windowListener_ < 0)
        windowListener_ = Window::addEventListener([this](const void* e) { handleSdlEvent(e); });
    return true;
#else
    return false;
#endif
}

void Input::keyEvent(Key key, bool down) {
    queue_.push_back({Raw::Kind::Key, key, down, 0, {}});
}

void Input::startTextEntry() {
    // apply reads this flag when it works through the queue, so events already waiting are treated
    // as text entry too.
    textEntry_ = true;
#ifdef SANDBOX_HAVE_SDL
    if (windowListener_ >= 0) setSdlTextInput(true);
#endif
}

void Input::stopTextEntry() {
    textEntry_ = false;
#ifdef SANDBOX_HAVE_SDL
    if (windowListener_ >= 0) setSdlTextInput(false);
#endif
}

void Input::textTyped(std::string_view utf8) {
    if (utf8.empty()) return;
    // Key::Escape only fills the field here and in the calls below: apply looks at the key for the
    // Key kind alone.
    queue_.push_back(
        {Raw::Kind::Text, Key::Escape, false, 0, {}, {TextEdit::Kind::Type, std::string(utf8)}});
}

void Input::textKey(TextEdit::Kind kind) {
    queue_.push_back({Raw::Kind::Text, Key::Escape, false, 0, {}, {kind, {}}});
}

void Input::mouseMoved(Vector2 position) {
    queue_.push_back({Raw::Kind::MouseMove, Key::Escape, false, 0, position});
}

void Input::mouseButton(Key button, bool down, Vector2 position) {
    // The move goes first, because apply gives the button's pointer event the position in mouse_.
    mouseMoved(position);
    keyEvent(button, down);
}

void Input::mouseDelta(Vector2 delta) {
    queue_.push_back({Raw::Kind::MouseDelta, Key::Escape, false, 0, delta});
}

void Input::touchDown(int fingerId, Vector2 position) {
    queue_.push_back({Raw::Kind::TouchDown, Key::Escape, true, fingerId, position});
}

void Input::touchMoved(int fingerId, Vector2 position) {
    queue_.push_back({Raw::Kind::TouchMove, Key::Escape, false, fingerId, position});
}

void Input::touchUp(int fingerId, Vector2 position) {
    queue_.push_back({Raw::Kind::TouchUp, Key::Escape, false, fingerId, position});
}

int Input::deviceFinger(long long deviceId) const {
    for (const auto& [id, finger] : deviceFingers_)
        if (id == deviceId) return finger;
    return -1;
}

void Input::deviceTouchDown(long long deviceId, Vector2 position) {
    // A second down for a finger still held (its up was lost) keeps the finger's small id.
    int finger = deviceFinger(deviceId);
    if (finger < 0) {
        finger = freeFinger();
        deviceFingers_.push_back({deviceId, finger});
    }
    touchDown(finger, position);
}

void Input::deviceTouchMoved(long long deviceId, Vector2 position) {
    if (int f = deviceFinger(deviceId); f >= 0) touchMoved(f, position);
}

void Input::deviceTouchUp(long long deviceId, Vector2 position) {
    int f = deviceFinger(deviceId);
    if (f < 0) return;
    // After the pairing is erased, the number stays taken until the queued lift is applied:
    // freeFinger still finds it in the held touch or in the queued down.
    touchUp(f, position);
    std::erase_if(deviceFingers_, [&](const auto& p) { return p.first == deviceId; });
}

int Input::freeFinger() const {
    // One pass marks the ids in use: the lowest free one is at most the number of entries.
    // Testing id after id against every list instead costs the cube of the taps in a frame.
    std::vector<char> used(touches_.size() + queue_.size() + drags_.size() + deviceFingers_.size() +
                               pendingTapUps_.size() + tapUpsDue_.size() + 1,
                           0);
    auto mark = [&](int id) {
        if (id >= 0 && static_cast<size_t>(id) < used.size()) used[id] = 1;
    };
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) mark(t.fingerId);
    for (const Raw& r : queue_)
        if (r.kind == Raw::Kind::TouchDown) mark(r.finger);
    for (const Drag& d : drags_)
        mark(d.finger);
    for (const auto& [device, f] : deviceFingers_)
        mark(f);
    for (int id : pendingTapUps_)
        mark(id);
    for (int id : tapUpsDue_)
        mark(id);
    // With 0 and 2 marked this returns 1. The extra element leaves a free entry even when each
    // counted item has a number of its own.
    return static_cast<int>(std::find(used.begin(), used.end(), 0) - used.begin());
}

void Input::scriptTap(Vector2 position) {
    int finger = freeFinger();
    touchDown(finger, position);
    // Queued here, the lift would fall into the same frame as the press. The finger waits in
    // pendingTapUps_ and then in tapUpsDue_, so the press lands in the next processInput and the
    // lift in the one after.
    pendingTapUps_.push_back(finger);
}

void Input::scriptDrag(Vector2 from, Vector2 to, float seconds, float holdSeconds,
                       float stillSeconds) {
    // The number is taken now although the finger goes down later. freeFinger counts drags_, so
    // two drags set up together get different fingers.
    drags_.push_back({freeFinger(), from, to, std::max(seconds, 0.0f), std::max(holdSeconds, 0.0f),
                      std::max(stillSeconds, 0.0f)});
}

void Input::scriptHoldAxis(const std::string& axis, float value, float seconds) {
    // One hold per axis: a new one replaces the old, and getAxis can stop at the first match.
    std::erase_if(holds_, [&](const AxisHold& h) { return h.axis == axis; });
    holds_.push_back({axis, clampf(value, -1.0f, 1.0f), seconds});
}

void Input::runScripts(float dt) {
    // Last frame's taps lift before anything queued since, so that a tap in the very next
    // frame finds no finger held and counts as the primary press.
    std::vector<Raw> lifts;
    for (int finger : tapUpsDue_) {
        Vector2 at;
        // The press was applied last frame, so the finger is found in touches_ and lifts where it
        // is now.
        pointerPosition(finger, at);
        lifts.push_back({Raw::Kind::TouchUp, Key::Escape, false, finger, at});
    }
    queue_.insert(queue_.begin(), lifts.begin(), lifts.end());
    tapUpsDue_ = std::move(pendingTapUps_);
    pendingTapUps_.clear();

    // A drag goes down on its first frame, moves on each later one and lifts once its time
    // is over, so even a zero-length drag is a press and a release on separate frames.
    for (Drag& d : drags_) {
        if (!d.started) {
            d.started = true;
            touchDown(d.finger, d.from);
            continue;
        }
        d.elapsed += dt;
        // Time runs as still, moving, hold. With still 0.5, seconds 1 and hold 0.25, the finger
        // waits at its start until 0.5, is halfway at 1.0, arrives at 1.5 and lifts at 1.75. Moves
        // to an unchanged position are queued too, but apply ignores them.
        float moving = d.elapsed - d.still;
        float t = d.seconds > 0.0f ? clamp01(moving / d.seconds) : (moving >= 0.0f ? 1.0f : 0.0f);
        Vector2 at = d.from + (d.to - d.from) * t;
        touchMoved(d.finger, at);
        if (d.elapsed >= d.still + d.seconds + d.hold) touchUp(d.finger, at);
    }
    std::erase_if(drags_, [](const Drag& d) {
        return d.started && d.elapsed >= d.still + d.seconds + d.hold;
    });

    // A hold ends once its time drops below zero: 0.5 seconds in steps of 0.25 goes to 0.25, 0,
    // then -0.25, and is gone in the third frame.
    for (AxisHold& h : holds_)
        h.remaining -= dt;
    std::erase_if(holds_, [](const AxisHold& h) { return h.remaining < 0.0f; });
}

void Input::processInput(World& world) {
    screenWidth_ = world.screenWidth();
    screenHeight_ = world.screenHeight();
    down_.fill(false);
    up_.fill(false);
    edits_.clear();
    // This has to come before the events are cleared: a claim lasts through the frame in which its
    // pointer lifts and is given up at the start of the next.
    for (const PointerEvent& e : events_)
        if (e.kind == PointerEvent::Kind::Up) std::erase(claimed_, e.pointerId);
    events_.clear();
    primaryTouchDown_ = primaryTouchUp_ = false;
    mouseMotion_ = {};
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // A held finger counts as still until an event of this frame says otherwise, so Began lasts
    // one frame and the delta covers one frame only.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // Runs before the queue is taken, so that scripted events are applied in this same frame.
    runScripts(world.time().unscaledDeltaTime());

    std::vector<Raw> queue = std::move(queue_);
    queue_.clear();
    for (const Raw& r : queue)
        apply(r);
    frameMotion_ = mouseMotion_;
#ifdef SANDBOX_HAVE_SDL
    if (windowListener_ >= 0) applySdlCursor();
#endif
}

void Input::claimPointer(int pointerId) {
    if (!pointerClaimed(pointerId)) claimed_.push_back(pointerId);
}

bool Input::pointerClaimed(int pointerId) const {
    return std::find(claimed_.begin(), claimed_.end(), pointerId) != claimed_.end();
}

void Input::apply(const Raw& r) {
    auto findTouch = [&](int finger) -> Touch* {
        // An ended touch stays in the list until the next processInput. Skipping it lets the same
        // finger number come down again within a frame.
        for (Touch& t : touches_)
            if (t.fingerId == finger && t.phase != TouchPhase::Ended) return &t;
        return nullptr;
    };
    auto heldTouches = [&] {
        return std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
    };
    switch (r.kind) {
        case Raw::Kind::Text:
            if (textEntry_) edits_.push_back(r.edit);
            break;
        case Raw::Kind::Key: {
            size_t i = idx(r.key);
            bool mouse =
                r.key == Key::MouseLeft || r.key == Key::MouseRight || r.key == Key::MouseMiddle;
            // During text entry key presses do not reach the game, but releases and mouse buttons
            // do. Without the releases, a key held from before would stay held.
            if (textEntry_ && r.down && !mouse) {
                if (r.key == Key::Escape || r.key == Key::Back)
                    edits_.push_back({TextEdit::Kind::Cancel, {}});
                break;
            }
            // Repeated downs of a held key raise no new press. A press and release within one
            // frame set both down_ and up_ and leave held_ false, so a quick tap still shows.
            if (r.down && !held_[i]) {
                down_[i] = true;
                playingByTouch_ = false;
            }
            if (!r.down && held_[i]) up_[i] = true;
            held_[i] = r.down;
            if (r.key == Key::MouseLeft)
                events_.push_back({r.down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                                   kMousePointerId, mouse_});
            break;
        }
        case Raw::Kind::MouseMove:
            if (r.pos == mouse_) break;
            mouse_ = r.pos;
            pointer_ = r.pos;
            if (held_[idx(Key::MouseLeft)])
                events_.push_back({PointerEvent::Kind::Move, kMousePointerId, mouse_});
            break;
        case Raw::Kind::MouseDelta:
            mouseMotion_ = mouseMotion_ + r.pos;
            break;
        case Raw::Kind::TouchDown: {
            if (findTouch(r.finger)) break;  // a second down for a held finger
            // The first finger on the glass is the primary pointer ("Fire1").
            bool primary = heldTouches() == 0;
            // Added after the count above, which would otherwise include this finger and never
            // find it to be the first.
            touches_.push_back({r.finger, r.pos, {}, TouchPhase::Began});
            playingByTouch_ = true;
            if (primary) {
                primaryTouchDown_ = true;
                pointer_ = r.pos;
            }
            events_.push_back({PointerEvent::Kind::Down, r.finger, r.pos});
            break;
        }
        case Raw::Kind::TouchMove: {
            Touch* t = findTouch(r.finger);
            if (!t || t->position == r.pos) break;
            // Several moves in a frame add up: going from 10 to 14 to 20 gives a delta of 10.
            t->deltaPosition = t->deltaPosition + (r.pos - t->position);
            t->position = r.pos;
            // A finger that lands and moves in one frame stays Began, or its start would go
            // unseen.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            if (t == &touches_.front()) pointer_ = r.pos;
            events_.push_back({PointerEvent::Kind::Move, r.finger, r.pos});
            break;
        }
        case Raw::Kind::TouchUp: {
            Touch* t = findTouch(r.finger);
            if (!t) break;
            t->deltaPosition = t->deltaPosition + (r.pos - t->position);
            t->position = r.pos;
            t->phase = TouchPhase::Ended;
            if (t == &touches_.front()) pointer_ = r.pos;
            // Counted after this touch has ended. With two fingers down, lifting one gives no
            // release and lifting the last does, in step with getButton, which reports "Fire1"
            // while any finger is down.
            if (heldTouches() == 0) primaryTouchUp_ = true;
            events_.push_back({PointerEvent::Kind::Up, r.finger, r.pos});
            break;
        }
    }
}

bool Input::pointerPosition(int pointerId, Vector2& out) const {
    if (pointerId == kMousePointerId) {
        out = mouse_;
        return true;
    }
    for (const Touch& t : touches_)
        if (t.fingerId == pointerId) {
            out = t.position;
            return true;
        }
    for (const Drag& d : drags_)
        if (d.finger == pointerId) {
            out = d.from + (d.to - d.from) * (d.seconds > 0 ? clamp01(d.elapsed / d.seconds) : 1);
            return true;
        }
    return false;
}

bool Input::getButton(std::string_view action) const {
    if (action == "Fire1") {
        bool touching = std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
        return getKey(Key::MouseLeft) || touching;
    }
    if (action == "Cancel") return getKey(Key::Escape) || getKey(Key::Back);
    if (action == "Restart") return getKey(Key::R);
    if (action == "Jump") return getKey(Key::Space);
    return false;
}

bool Input::getButtonDown(std::string_view action) const {
    if (action == "Fire1") return getKeyDown(Key::MouseLeft) || primaryTouchDown_;
    if (action == "Cancel") return getKeyDown(Key::Escape) || getKeyDown(Key::Back);
    if (action == "Restart") return getKeyDown(Key::R);
    if (action == "Jump") return getKeyDown(Key::Space);
    return false;
}

bool Input::getButtonUp(std::string_view action) const {
    if (action == "Fire1") return getKeyUp(Key::MouseLeft) || primaryTouchUp_;
    if (action == "Cancel") return getKeyUp(Key::Escape) || getKeyUp(Key::Back);
    if (action == "Restart") return getKeyUp(Key::R);
    if (action == "Jump") return getKeyUp(Key::Space);
    return false;
}

// Opposite keys cancel: A and D together give 0. A key and its alternate held together count once.
float Input::keyAxis(Key negative, Key negative2, Key positive, Key positive2) const {
    float v = 0.0f;
    if (getKey(negative) || getKey(negative2)) v -= 1.0f;
    if (getKey(positive) || getKey(positive2)) v += 1.0f;
    return v;
}

float Input::getAxis(std::string_view axis) const {
    // A scripted hold wins over keys and mouse for its axis.
    for (const AxisHold& h : holds_)
        if (h.axis == axis) return h.value;
    if (axis == "Horizontal") return keyAxis(Key::A, Key::Left, Key::D, Key::Right);
    if (axis == "Vertical") return keyAxis(Key::S, Key::Down, Key::W, Key::Up);
    // Mouse axes are not limited to the range -1 to 1: 20 pixels in a frame give 2.
    if (axis == "Mouse X") return frameMotion_.x * kMouseAxisSensitivity;
    if (axis == "Mouse Y") return frameMotion_.y * kMouseAxisSensitivity;
    return 0.0f;
}

void installInput(World& world, bool headless) {
    Input& input = world.addModule<Input>();
    if (!headless && !input.connectToWindow())
        Log::warning("input: built without SDL; only scripted input reaches the game");
}

}  // namespace sb
