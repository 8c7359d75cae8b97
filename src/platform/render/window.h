#pragma once

#include <functional>

namespace sb {

// The window's raw events, for backends that read them (input). The window loop hands every
// SDL_Event it polls to the listeners as `const SDL_Event*` behind a void pointer, so that
// neither side includes the other: a listener casts it back with
// `static_cast<const SDL_Event*>(event)`. Events arrive at frame step 1, before the frame.
class Window {
public:
    using EventListener = std::function<void(const void* sdlEvent)>;
    // Returns an id for removeEventListener.
    static int addEventListener(EventListener listener);
    static void removeEventListener(int id);
    // Called by the window loop for each polled event.
    static void dispatch(const void* sdlEvent);
};

}  // namespace sb
