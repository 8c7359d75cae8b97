#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/world_module.h"

namespace sb {

// Keys and buttons the game reads. Back is the phone's back button.
enum class Key {
    Escape,
    Back,
    R,
    Space,
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    LeftControl,
    MouseLeft,
    MouseRight,
    MouseMiddle,
    Count
};

// Parses "LeftShift", "Escape", "MouseRight", ... ; false for an unknown name.
bool keyFromName(std::string_view name, Key& out);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A pointer going down, moving or coming up this frame, in screen pixels (origin lower
// left). The mouse is pointer -1; touches use their finger id. `handled` is set by the UI
// when the event is its own (a press on a control or on a panel that blocks the scene, and
// that pointer's moves and release): the scene's tools act only on events left unhandled.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int pointerId = 0;
    Vector2 position;
    bool handled = false;
};

constexpr int kMousePointerId = -1;

// The input module: named actions, axes, keys, touches and the primary pointer, built
// once per frame (frame step 1) from the raw events that a backend (SDL or a script)
// queued since the previous frame. Press and release within one frame both count.
class Input : public WorldModule {
public:
    Input() = default;
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Windowed runs: takes every SDL event the window loop polls and applies cursor lock
    // and visibility to the window; in the browser, the page's touch, mouse and key events
    // on the game's canvas. False when this build has neither.
    bool connectToWindow();

    // --- raw events, from a backend ---
    void keyEvent(Key key, bool down);
    void mouseMoved(Vector2 position);
    void mouseButton(Key button, bool down, Vector2 position);
    // Relative mouse motion in pixels (y up); feeds "Mouse X" and "Mouse Y".
    void mouseDelta(Vector2 delta);
    void touchDown(int fingerId, Vector2 position);
    void touchMoved(int fingerId, Vector2 position);
    void touchUp(int fingerId, Vector2 position);
    // Touches named by a device's own finger ids (large or reused numbers): each finger gets
    // the lowest free small id from its down to its up. Moves and ups of unknown fingers are
    // ignored; a canceled touch ends as an up.
    void deviceTouchDown(long long deviceId, Vector2 position);
    void deviceTouchMoved(long long deviceId, Vector2 position);
    void deviceTouchUp(long long deviceId, Vector2 position);

    // --- scripted input (headless runs and tests) ---
    // A tap: a touch that goes down this frame and up the next, through the same path.
    void scriptTap(Vector2 position);
    // A touch held still at `from` for `stillSeconds` of real time, then moving linearly to
    // `to` over `seconds`, then held still at `to` for `holdSeconds` before it lifts.
    void scriptDrag(Vector2 from, Vector2 to, float seconds, float holdSeconds = 0.0f,
                    float stillSeconds = 0.0f);
    // Holds a named axis at `value` for `seconds` of real time, over whatever the keys say.
    void scriptHoldAxis(const std::string& axis, float value, float seconds);

    // --- text entry (a name being typed) ---
    // While it is on, the keyboard types rather than plays: key presses reach textEdits()
    // only (Escape and Back cancel), releases still let go of keys held before.
    struct TextEdit {
        enum class Kind { Type, Erase, Accept, Cancel };
        Kind kind = Kind::Type;
        std::string text;  // what was typed, UTF-8
    };
    void startTextEntry();
    void stopTextEntry();
    bool textEntryOn() const { return textEntry_; }
    // From a backend: text typed and the editing keys (Backspace, Enter).
    void textTyped(std::string_view utf8);
    void textKey(TextEdit::Kind kind);
    // This frame's typing, in order; empty while text entry is off.
    const std::vector<TextEdit>& textEdits() const { return edits_; }

    // --- queries ---
    bool getKey(Key k) const { return held_[idx(k)]; }
    bool getKeyDown(Key k) const { return down_[idx(k)]; }
    bool getKeyUp(Key k) const { return up_[idx(k)]; }
    // "Fire1", "Cancel", "Restart", "Jump"; false for an unknown name.
    bool getButton(std::string_view action) const;
    bool getButtonDown(std::string_view action) const;
    bool getButtonUp(std::string_view action) const;
    // "Horizontal", "Vertical" in [-1, 1]; "Mouse X", "Mouse Y" as mouse motion this frame.
    float getAxis(std::string_view axis) const;

    // The primary pointer: the mouse, or the first touch while a finger is down.
    Vector2 mousePosition() const { return pointer_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Pointer downs, moves and ups of this frame, in the order they happened.
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }
    // The UI's verdict on one of this frame's pointer events (by its index in the list).
    void markHandled(std::size_t eventIndex) { events_.at(eventIndex).handled = true; }
    // Where a pointer is now: the mouse or the touch with that finger id. False if gone.
    bool pointerPosition(int pointerId, Vector2& out) const;
    // A scene tool that took a pointer for itself (a held body) claims it until it lifts:
    // other tools then treat its moves and release as not theirs (no tap, no camera turn).
    // The claim ends at the frame after the pointer's release.
    void claimPointer(int pointerId);
    bool pointerClaimed(int pointerId) const;
    // Whether the player's latest press was a finger on the screen rather than a key or a
    // mouse button: hints then speak of taps, not of keys the device may not have.
    bool playingByTouch() const { return playingByTouch_; }

    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }

    void processInput(World& world) override;

    // SDL backend (input/sdl): translates one SDL_Event, passed as a pointer to it.
    // connectToWindow() feeds it from the window loop; anything holding SDL events may too.
    void handleSdlEvent(const void* sdlEvent);
    // Applies cursor lock and visibility to the SDL window (each frame once connected).
    void applySdlCursor() const;
    // Asks SDL for typed text (and the screen keyboard where there is one), or stops.
    static void setSdlTextInput(bool on);

    // Browser backend (input/web): listens to the canvas named by a CSS selector (touches
    // and the mouse) and to the page's keys.
    bool connectToBrowser(const char* canvasSelector);
    void disconnectBrowser();

private:
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static size_t idx(Key k) { return static_cast<size_t>(k); }

    struct Raw {
        enum class Kind { Key, MouseMove, MouseDelta, TouchDown, TouchMove, TouchUp, Text };
        Kind kind;
        Key key = Key::Escape;
        bool down = false;
        int finger = 0;
        Vector2 pos;
        TextEdit edit = {};
    };
    struct Drag {
        int finger;
        Vector2 from, to;
        float seconds;
        float hold;
        float still;
        float elapsed = 0.0f;
        bool started = false;
    };
    struct AxisHold {
        std::string axis;
        float value;
        float remaining;
    };

    void apply(const Raw& r);
    void runScripts(float dt);
    int freeFinger() const;
    float keyAxis(Key negative, Key negative2, Key positive, Key positive2) const;

    std::vector<Raw> queue_;
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::vector<Touch> touches_;
    std::vector<int> endedFingers_;
    std::vector<PointerEvent> events_;
    std::vector<int> claimed_;
    Vector2 pointer_;
    Vector2 mouse_;
    Vector2 mouseMotion_, frameMotion_;
    bool primaryTouchDown_ = false, primaryTouchUp_ = false;
    bool cursorLocked_ = false, cursorVisible_ = true;
    bool playingByTouch_ = false;
    bool textEntry_ = false;
    std::vector<TextEdit> edits_;
    int screenWidth_ = 0, screenHeight_ = 0;
    int windowListener_ = -1;
    const char* browserCanvas_ = nullptr;

    std::vector<int> pendingTapUps_;  // scripted taps made since the last frame
    std::vector<int> tapUpsDue_;      // scripted taps to lift in this frame
    // Devices' finger ids (device id, small id) of the fingers now down.
    std::vector<std::pair<long long, int>> deviceFingers_;
    int deviceFinger(long long deviceId) const;
    std::vector<Drag> drags_;
    std::vector<AxisHold> holds_;
};

// Adds the input module to a world; windowed runs connect it to the window's events.
void installInput(World& world, bool headless);

}  // namespace sb
