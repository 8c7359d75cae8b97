/*
 * Flattens the active canvases into one list of elements, back to front; hit tests walk it from
 * the end and drawing walks it from the start, so what lies on top is tried first. The list is not
 * kept: hitTest and draw lay everything out anew, so changes made by a callback count in the next
 * test. A press is remembered in presses_ under its pointer id, and its drags and release go to
 * that same entity. ownPointers_ is separate: it holds the pointers whose later events are marked
 * handled. The input module must have filled its event list before processInput runs.
 */
#include "platform/ui/ui_module.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/overlay.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/portrait_rect.h"
#include "platform/ui/text.h"

namespace sb {

namespace {

// Calls `f` on the enabled handlers among the entity's own components, in component order; parents
// and children are not visited.
template <class F>
void forEachHandler(Entity& e, F&& f) {
    for (const auto& c : e.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) f(*h);
}

bool hasHandler(Entity& e) {
    bool found = false;
    forEachHandler(e, [&](PointerHandler&) { found = true; });
    return found;
}

// The nearest entity from `e` up that satisfies `pred`, or nullptr.
template <class P>
Entity* upFrom(Entity* e, P&& pred) {
    for (; e; e = e->parent())
        if (pred(*e)) return e;
    return nullptr;
}

// Appends `e` and then its subtree, parent before children, so a child lies over its parent and a
// later sibling over an earlier one. An inactive or unplaced element takes its whole subtree out
// of the list, because the children are placed inside its rectangle.
void collect(Entity& e, const Rect& parent, const CanvasArea& area, std::vector<UiElement>& out) {
    if (!e.activeInHierarchy()) return;
    Rect r;
    if (!placeElement(e, parent, area.scale, area.portrait, r)) return;
    out.push_back({&e, r, area.scale});
    for (Entity* child : e.children())
        collect(*child, r, area, out);
}

struct CanvasTree {
    const Canvas* canvas;
    std::vector<UiElement> elements;
};

CanvasTree layOutCanvas(const Canvas& canvas, World& world) {
    CanvasTree tree{&canvas, {}};
    CanvasArea area = canvasArea(canvas, world);
    // The canvas entity is itself the first, bottommost element, with the whole canvas area as its
    // rectangle, so a graphic on it can be drawn and hit.
    tree.elements.push_back({&canvas.entity(), area.rect, area.scale});
    for (Entity* child : canvas.entity().children())
        collect(*child, area.rect, area, tree.elements);
    return tree;
}

// One enabled graphic with raycastTarget is enough. An element without one is transparent to hits,
// and the search goes on to what lies beneath it.
bool takesHits(const Entity& e) {
    for (const auto& c : e.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get());
            g && g->raycastTarget && c->isActiveAndEnabled())
            return true;
    return false;
}

bool blocksScene(const Entity& e) {
    for (const auto& c : e.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get());
            g && g->blocksScene && c->isActiveAndEnabled())
            return true;
    return false;
}

}  // namespace

// The first enabled one in order of registration wins; the others wait until it is disabled or
// gone.
EventSystem* UiModule::eventSystem() const {
    for (const auto& r : eventSystems_)
        if (EventSystem* es = r.get(); es && es->isActiveAndEnabled()) return es;
    return nullptr;
}

// Removing first keeps each event system in the list once; adding one again moves it to the back.
void UiModule::addEventSystem(EventSystem* es) {
    removeEventSystem(es);
    eventSystems_.push_back(es);
}

void UiModule::removeEventSystem(EventSystem* es) {
    // Also sweeps out references whose event system no longer exists.
    std::erase_if(eventSystems_, [&](const Ref<EventSystem>& r) { return !r || r.get() == es; });
}

std::vector<UiElement> UiModule::layout(World& world) const {
    std::vector<CanvasTree> trees;
    // Outermost canvases only: a canvas inside another is laid out as one of its elements.
    for (Component* c : world.componentsOfType(typeInfoOf<Canvas>())) {
        const auto* canvas = static_cast<const Canvas*>(c);
        const Entity& e = canvas->entity();
        if (canvas->isDestroyed() || !canvas->isActiveAndEnabled()) continue;
        // Without this check the elements of a nested canvas would be listed twice, once within
        // the outer canvas and once as a tree of their own. It also means that a nested canvas's
        // sortingOrder has no effect here.
        if (e.parent() && e.parent()->getComponentInParent<Canvas>()) continue;
        trees.push_back(layOutCanvas(*canvas, world));
    }
    // The sort must be stable: canvases of equal order keep the order the world lists them in.
    // Orders 0, 5, 0 become 0, 0, 5 with the two zeros not swapped, so they don't trade places
    // from frame to frame.
    std::stable_sort(trees.begin(), trees.end(), [](const CanvasTree& a, const CanvasTree& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    std::vector<UiElement> out;
    for (auto& t : trees)
        out.insert(out.end(), t.elements.begin(), t.elements.end());
    return out;
}

Entity* UiModule::hitTest(World& world, Vector2 p) const {
    std::vector<UiElement> elements = layout(world);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->rect.contains(p) && takesHits(*it->entity)) return it->entity;
    return nullptr;
}

void UiModule::processInput(World& world) {
    // A target destroyed since its press leaves an empty reference; its later drags and release
    // then find no press.
    std::erase_if(presses_, [](const Press& p) { return !p.target; });
    Input* input = world.module<Input>();
    EventSystem* es = eventSystem();
    if (!input) return;
    if (!es) {
        presses_.clear();
        ownPointers_.clear();
        return;
    }
    // By index and by copy: the verdict is written back into the frame's event list.
    for (std::size_t i = 0; i < input->pointerEvents().size(); ++i) {
        const PointerEvent e = input->pointerEvents()[i];
        auto own = std::find(ownPointers_.begin(), ownPointers_.end(), e.pointerId);
        bool wasOwn = own != ownPointers_.end();
        // Both a new press and a release end the old ownership; a press has to earn it again
        // below. The erase invalidates `own`, so the cases below use wasOwn, which still lets the
        // release itself be marked handled.
        if (wasOwn && e.kind != PointerEvent::Kind::Move) ownPointers_.erase(own);
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (pointerDown(world, *es, e)) {
                    ownPointers_.push_back(e.pointerId);
                    input->markHandled(i);
                }
                break;
            case PointerEvent::Kind::Move:
                pointerMove(e);
                if (wasOwn) input->markHandled(i);
                break;
            case PointerEvent::Kind::Up:
                pointerUp(world, e);
                if (wasOwn) input->markHandled(i);
                break;
        }
    }
    updateHover(world, *input);
}

// The hit entity is often only a label or icon, so three separate walks up from it find the button
// to select, a panel that blocks the scene and the nearest entity with a handler. These may be
// three different entities. A handler alone does not make the press the UI's own: it gets its
// callbacks, but the event stays unhandled.
bool UiModule::pointerDown(World& world, EventSystem& es, const PointerEvent& e) {
    Entity* hit = hitTest(world, e.position);
    Entity* selectable = upFrom(hit, [](Entity& x) { return x.getComponent<Button>() != nullptr; });
    // Any press moves the selection: onto an interactable control, else to nothing.
    Button* button = selectable ? selectable->getComponent<Button>() : nullptr;
    bool selects = button && button->interactable && button->isActiveAndEnabled();
    es.setSelectedGameObject(selects ? selectable : nullptr);
    // A press on a panel that blocks the scene, or on anything inside one, is the UI's too.
    bool blocks = upFrom(hit, [](Entity& x) { return blocksScene(x); }) != nullptr;

    Entity* target = upFrom(hit, [](Entity& x) { return hasHandler(x); });
    // A pointer has at most one press, so a second press without a release between them replaces
    // the first.
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (target) {
        presses_.push_back({e.pointerId, target});
        forEachHandler(*target, [&](PointerHandler& h) { h.onPointerDown(e); });
    }
    return selects || blocks;
}

// No hit test here: the drag belongs to the entity that took the press, even after the pointer has
// left its rectangle.
void UiModule::pointerMove(const PointerEvent& e) {
    for (const Press& p : presses_)
        if (p.pointerId == e.pointerId)
            if (Entity* target = p.target.get())
                forEachHandler(*target, [&](PointerHandler& h) { h.onDrag(e); });
}

void UiModule::pointerUp(World& world, const PointerEvent& e) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (it == presses_.end()) return;
    // The reference is copied out because the erase destroys the record, and it is asked again
    // after each round of callbacks, any of which may destroy the entity.
    Ref<Entity> target = it->target;
    presses_.erase(it);
    Entity* t = target.get();
    if (!t) return;
    Button* button = t->getComponent<Button>();
    // Read before the handlers run, since the button is one of those told of the release and may
    // drop its pressed state there.
    bool wasPressed = button && button->isPressed();
    forEachHandler(*t, [&](PointerHandler& h) { h.onPointerUp(e); });
    // A click is a release over the element that took the press.
    if (!wasPressed || !target) return;
    // The same walk as in pointerDown, so a release over the button's label still counts as over
    // the button. If another handler now lies on top, there is no click.
    Entity* over = upFrom(hitTest(world, e.position), [](Entity& x) { return hasHandler(x); });
    if (over != t) return;
    button->click();
    // The callbacks may have hidden or destroyed the button's menu: listeners are looked up
    // afterwards, from what is still there.
    if (!target) return;
    for (Entity* up = target.get(); up; up = up->parent())
        for (const auto& c : up->components())
            if (auto* l = dynamic_cast<ClickListener*>(c.get()); l && c->isActiveAndEnabled())
                l->onButtonClicked(*button);
}

// Hover belongs to the mouse: while a finger is down `now` stays null and the last hovered button
// is let go. It runs after the events, so it sees the UI as the callbacks left it.
void UiModule::updateHover(World& world, const Input& input) {
    Button* now = nullptr;
    if (input.touchCount() == 0) {
        Entity* over = upFrom(hitTest(world, input.mousePosition()),
                              [](Entity& x) { return x.getComponent<Button>() != nullptr; });
        if (over) now = over->getComponent<Button>();
    }
    if (Button* before = hovered_.get(); before && before != now) before->setHovered(false);
    if (now) now->setHovered(true);
    hovered_ = now;
}

// ownPointers_ is left alone: a finger that is still down across the change of scene stays the
// UI's until it lifts, as long as an event system is active.
void UiModule::sceneUnloading(World&) {
    presses_.clear();
    hovered_.reset();
}

void UiModule::lateFrame(World& world) {
    if (Overlay* overlay = world.module<Overlay>()) draw(world, *overlay);
}

// Uploads a sprite on first use and finds it by pointer afterwards. The cache shares ownership of
// the sprite, so its address can't be reused by another one while the entry exists.
int UiModule::spriteTexture(Overlay& overlay, const std::shared_ptr<const Sprite>& sprite) {
    for (const auto& [s, id] : spriteTextures_)
        if (s == sprite) return id;
    int id = overlay.addTexture(sprite->width, sprite->height, sprite->rgba);
    spriteTextures_.push_back({sprite, id});
    return id;
}

void UiModule::draw(World& world, Overlay& overlay) {
    // Texture ids belong to one overlay; a new one (a new world) starts the cache afresh.
    if (textureOwner_ != &overlay) {
        textureOwner_ = &overlay;
        fontTexture_ = -1;
        spriteTextures_.clear();
    }
    overlay.clear();
    const Font* font = Font::standard();
    for (const UiElement& el : layout(world)) {
        Color tint{1, 1, 1, 1};
        // The tint comes from a button on the same entity and multiplies its images only; the text
        // keeps its own colour.
        if (const Button* b = el.entity->getComponent<Button>(); b && b->isActiveAndEnabled())
            tint = b->currentTint();
        for (const auto& c : el.entity->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c.get())) {
                OverlayQuad q;
                q.x = el.rect.x;
                q.y = el.rect.y;
                q.w = el.rect.width;
                q.h = el.rect.height;
                q.color = {img->color.r * tint.r, img->color.g * tint.g, img->color.b * tint.b,
                           img->color.a * tint.a};
                if (q.color.a <= 0.0f) continue;
                if (img->sprite) q.texture = spriteTexture(overlay, img->sprite.shared());
                overlay.add(q);
            } else if (const auto* txt = dynamic_cast<const Text*>(c.get()); txt && font) {
                if (txt->text.empty() || txt->color.a <= 0.0f) continue;
                // The atlas is uploaded when the first visible text needs it; -1 means not yet.
                if (fontTexture_ < 0)
                    fontTexture_ = overlay.addTexture(font->atlasWidth(), font->atlasHeight(),
                                                      font->atlasRgba());
                // Font size follows the canvas scale: size 14 at 1.5 pixels per unit is laid out
                // at 21 pixels.
                float px = static_cast<float>(txt->fontSize) * el.scale;
                TextLayout lay = font->layout(txt->text, px, el.rect.x, el.rect.y, el.rect.width,
                                              el.rect.height, txt->alignment, txt->wrap);
                // The plate is added before the glyphs so that it lies under them.
                if (txt->backing.a > 0.0f) {
                    Rect plate = plateOf(lay, px);
                    overlay.add({plate.x, plate.y, plate.width, plate.height, txt->backing});
                }
                for (const PlacedGlyph& g : lay.glyphs)
                    overlay.add({g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0, txt->color, fontTexture_,
                                 g.u0, g.v0, g.u1, g.v1});
            }
        }
    }
}

}  // namespace sb
