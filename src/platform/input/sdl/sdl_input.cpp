/*
 * Maps SDL's key codes, buttons and coordinates to the engine's and passes them to the raw event
 * methods of Input. Pointer positions depend on the stored screen size, so it must match the
 * window before touches or clicks arrive. Cursor state and text entry go the other way, from the
 * engine to SDL. Events without a counterpart here are dropped.
 */
#include <SDL.h>

#include "platform/input/input.h"

// Translation of SDL events into the input module's raw events. Only this file sees SDL.
namespace sb {

namespace {

// Matches the symbol that the keyboard layout gives a key, not its physical place, so W is
// wherever the layout puts it. For an unlisted key, out is left unset and must not be read.
bool keyFromSdl(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE:
            out = Key::Escape;
            return true;
        case SDLK_AC_BACK:
            out = Key::Back;
            return true;
        case SDLK_r:
            out = Key::R;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_w:
            out = Key::W;
            return true;
        case SDLK_a:
            out = Key::A;
            return true;
        case SDLK_s:
            out = Key::S;
            return true;
        case SDLK_d:
            out = Key::D;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_LSHIFT:
            out = Key::LeftShift;
            return true;
        case SDLK_LCTRL:
            out = Key::LeftControl;
            return true;
        default:
            return false;
    }
}

// Side buttons have no Key of their own and return false.
bool buttonFromSdl(Uint8 button, Key& out) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            out = Key::MouseLeft;
            return true;
        case SDL_BUTTON_RIGHT:
            out = Key::MouseRight;
            return true;
        case SDL_BUTTON_MIDDLE:
            out = Key::MouseMiddle;
            return true;
        default:
            return false;
    }
}

}  // namespace

void Input::handleSdlEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto h = static_cast<float>(screenHeight_);
    auto w = static_cast<float>(screenWidth_);
    // SDL counts pixels from the top; the engine from the bottom.
    auto mouseAt = [&](int x, int y) {
        // With a screen height of 1080, SDL's y of 100 becomes 980.
        return Vector2(static_cast<float>(x), h - static_cast<float>(y));
    };
    // SDL gives finger positions as fractions of the window, so they are scaled as well as
    // flipped: on 1920 by 1080, (0.25, 0.25) becomes (480, 810).
    auto fingerAt = [&](float x, float y) { return Vector2(x * w, (1.0f - y) * h); };
    Key key;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped so that a held key counts as one press. The order of the
            // tests matters too: key has a value only once keyFromSdl returns true.
            if (!e.key.repeat && keyFromSdl(e.key.keysym.sym, key))
                keyEvent(key, e.type == SDL_KEYDOWN);
            // Held Backspace erases on, as in any text field.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE)
                textKey(TextEdit::Kind::Erase);
            // Unlike Backspace, a held Enter accepts only once.
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                textKey(TextEdit::Kind::Accept);
            break;
        case SDL_TEXTINPUT:
            textTyped(e.text.text);
            break;
        // Touches arrive as finger events; SDL's mouse copies of them would count twice.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseMoved(mouseAt(e.motion.x, e.motion.y));
            // SDL's yrel grows downward, so a move up by 5 pixels arrives as -5 and is passed on
            // as 5. The relative motion is sent besides the position because the position stands
            // still while the cursor is locked.
            mouseDelta({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (buttonFromSdl(e.button.button, key))
                mouseButton(key, e.type == SDL_MOUSEBUTTONDOWN, mouseAt(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            // SDL's finger ids are 64-bit, so they go through the device calls, which hand out
            // small ids; touchDown takes an int and could cut them short.
            deviceTouchDown(e.tfinger.fingerId, fingerAt(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            deviceTouchMoved(e.tfinger.fingerId, fingerAt(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            deviceTouchUp(e.tfinger.fingerId, fingerAt(e.tfinger.x, e.tfinger.y));
            break;
        default:
            break;
    }
}

// SDL sends SDL_TEXTINPUT events only while text input is on, so textTyped gets nothing from this
// backend until this is called with true.
void Input::setSdlTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Input::applySdlCursor() const {
    // Relative mode hides the cursor by itself, so the visibility set next shows only while the
    // cursor is unlocked.
    SDL_SetRelativeMouseMode(cursorLocked_ ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sb
