#pragma once

namespace sb {

class Entity;

// Lifts the canvas of a panel's entity above every other HUD of the map while the panel is
// open, so neither a control drawn over the panel nor a press on one gets past it.
class CanvasOnTop {
public:
    void lift(Entity& entity);
    void putBack(Entity& entity);

private:
    int savedSortingOrder_ = 0;
    bool lifted_ = false;
};

}  // namespace sb
