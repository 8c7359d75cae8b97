#include "platform/render/window.h"

#include <utility>
#include <vector>

namespace sb {

namespace {
struct Listeners {
    std::vector<std::pair<int, Window::EventListener>> list;
    int next = 1;
};
Listeners& listeners() {
    static Listeners l;
    return l;
}
}  // namespace

int Window::addEventListener(EventListener listener) {
    auto& l = listeners();
    l.list.emplace_back(l.next, std::move(listener));
    return l.next++;
}

void Window::removeEventListener(int id) {
    std::erase_if(listeners().list, [id](const auto& e) { return e.first == id; });
}

void Window::dispatch(const void* sdlEvent) {
    // A copy: a listener may add or remove listeners while it runs.
    auto current = listeners().list;
    for (const auto& [id, listener] : current)
        listener(sdlEvent);
}

}  // namespace sb
