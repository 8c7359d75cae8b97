#include <emscripten/html5.h>

#include <cstring>

#include "platform/input/input.h"

// Translation of the page's touch, mouse and key events into the input module's raw events,
// through Emscripten's html5 API. Only this file sees it.
namespace sb {

namespace {

struct KeyCode {
    const char* code;
    Key key;
};

// KeyboardEvent.code names: the key's place on the keyboard, whatever the layout.
constexpr KeyCode kKeys[] = {
    {"Escape", Key::Escape},
    {"BrowserBack", Key::Back},
    {"KeyR", Key::R},
    {"Space", Key::Space},
    {"KeyW", Key::W},
    {"KeyA", Key::A},
    {"KeyS", Key::S},
    {"KeyD", Key::D},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ShiftLeft", Key::LeftShift},
    {"ControlLeft", Key::LeftControl},
};

bool keyFromCode(const char* code, Key& out) {
    for (const KeyCode& k : kKeys)
        if (std::strcmp(code, k.code) == 0) {
            out = k.key;
            return true;
        }
    return false;
}

bool buttonFromBrowser(unsigned short button, Key& out) {
    switch (button) {
        case 0:
            out = Key::MouseLeft;
            return true;
        case 1:
            out = Key::MouseMiddle;
            return true;
        case 2:
            out = Key::MouseRight;
            return true;
        default:
            return false;
    }
}

// The canvas the game listens on (one game per page).
const char* gCanvas = "#canvas";

// Events come in CSS pixels from the canvas's top left; the engine counts drawing-buffer
// pixels from the bottom left. The drawing buffer is the CSS size times the device pixel
// ratio (the browser loop keeps it so), read here so that a resize between frames is exact.
struct CanvasScale {
    float sx = 1.0f, sy = 1.0f, height = 0.0f;
    explicit CanvasScale(const char* canvas) {
        int w = 0, h = 0;
        double cssW = 0.0, cssH = 0.0;
        emscripten_get_canvas_element_size(canvas, &w, &h);
        emscripten_get_element_css_size(canvas, &cssW, &cssH);
        if (cssW > 0.0) sx = static_cast<float>(w / cssW);
        if (cssH > 0.0) sy = static_cast<float>(h / cssH);
        height = static_cast<float>(h);
    }
    Vector2 at(long x, long y) const {
        return {static_cast<float>(x) * sx, height - static_cast<float>(y) * sy};
    }
};

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* input = static_cast<Input*>(user);
    CanvasScale scale(gCanvas);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vector2 p = scale.at(t.targetX, t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input->deviceTouchDown(t.identifier, p);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input->deviceTouchMoved(t.identifier, p);
                break;
            default:  // touchend, touchcancel
                input->deviceTouchUp(t.identifier, p);
                break;
        }
    }
    // Handled: the page neither scrolls, zooms nor makes mouse copies of the touches.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* input = static_cast<Input*>(user);
    CanvasScale scale(gCanvas);
    Vector2 p = scale.at(e->targetX, e->targetY);
    Key button;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            input->mouseMoved(p);
            input->mouseDelta({static_cast<float>(e->movementX) * scale.sx,
                               -static_cast<float>(e->movementY) * scale.sy});
            break;
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (buttonFromBrowser(e->button, button))
                input->mouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, p);
            break;
        default:
            break;
    }
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    Key key;
    if (!keyFromCode(e->code, key)) return EM_FALSE;  // the page keeps keys the game ignores
    if (!e->repeat) static_cast<Input*>(user)->keyEvent(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

}  // namespace

namespace {

// Points every event the game reads at `input`, or (null) stops them all.
void listen(const char* canvas, Input* input) {
    auto touch = input ? onTouch : nullptr;
    auto mouse = input ? onMouse : nullptr;
    auto key = input ? onKey : nullptr;
    emscripten_set_touchstart_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_mousedown_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_TRUE, key);
}

}  // namespace

bool Input::connectToBrowser(const char* canvasSelector) {
    if (browserCanvas_) return true;
    browserCanvas_ = canvasSelector;
    gCanvas = canvasSelector;
    listen(canvasSelector, this);
    return true;
}

void Input::disconnectBrowser() {
    listen(browserCanvas_, nullptr);
    browserCanvas_ = nullptr;
}

}  // namespace sb
