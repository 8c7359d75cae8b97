/*
 * Audits the current UI layout and returns one message per fault, plus the share of the screen the
 * HUD covers. A Checker takes one snapshot of the laid-out elements, the pixel ratio and the
 * screen and safe rectangles, then sorts the shown elements into buttons, labels, strips and
 * visible areas. The button and label checks run only after that sorting, because they compare
 * against the finished lists. Element order carries meaning: a higher index counts as drawn later,
 * so on top. Rectangles are in pixels, while the rules are in CSS pixels and are multiplied by the
 * ratio before comparing.
 */
#include "platform/ui/layout_check.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"

namespace sb {

namespace {

// Half a pixel of slack for rounding in the layout's arithmetic.
constexpr float kSlack = 0.5f;
// The least opacity of a plate or panel that keeps white letters readable over any ground.
constexpr float kMinBackingAlpha = 0.6f;

}  // namespace

// The shared width and height go negative when the rectangles are apart. Spans 0..100 and
// 99.6..200 share 0.4 px and do not count as overlapping; starting at 99 they share 1 px and do.
bool rectsOverlap(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

bool rectInside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

namespace {

// Keeps climbing after a match, so the highest enabled canvas wins. Null means the element has no
// enabled canvas above it, and callers then leave it out.
const Canvas* outermostCanvas(const Entity& e) {
    const Canvas* found = nullptr;
    for (const Entity* x = &e; x; x = x->parent())
        if (const auto* c = x->getComponent<Canvas>(); c && c->isActiveAndEnabled()) found = c;
    return found;
}

// Built from the leaf upwards by prepending each parent, up to the root, as in "Hud/Menu/Play".
std::string pathOf(const Entity& e) {
    std::string path = e.name();
    for (const Entity* x = e.parent(); x; x = x->parent())
        path = x->name() + "/" + path;
    return path;
}

// Strict: an entity is not its own ancestor.
bool isAncestor(const Entity& a, const Entity& b) {
    for (const Entity* x = b.parent(); x; x = x->parent())
        if (x == &a) return true;
    return false;
}

template <class T>
const T* shownGraphic(const Entity& e) {
    // A fully clear graphic counts as not shown, so an invisible touch area is neither a button
    // nor a cover here.
    const T* g = e.getComponent<T>();
    return g && g->isActiveAndEnabled() && g->color.a > 0.0f ? g : nullptr;
}

// Labels are admitted through this test, which is why later code dereferences its result without
// checking for null.
const Text* shownText(const Entity& e) {
    const Text* t = shownGraphic<Text>(e);
    return t && !t->text.empty() ? t : nullptr;
}

// One of them holds the other (or they are one): a button and its own title.
bool related(const Entity& a, const Entity& b) {
    return &a == &b || isAncestor(a, b) || isAncestor(b, a);
}

// Pixels divided by the ratio: 132 px at a ratio of 3 prints as 44. The ratio must not be zero.
std::string css(const Rect& r, float ppc) {
    return fmt::format("{:.0f}x{:.0f} CSS px at ({:.0f}, {:.0f})", r.width / ppc, r.height / ppc,
                       r.x / ppc, r.y / ppc);
}

class Checker {
public:
    Checker(World& world, const LayoutRules& rules) : rules_(rules) {
        // Without a UiModule the element list stays empty, so no fault is reported and the
        // coverage is 0.
        if (const UiModule* ui = world.module<UiModule>()) {
            elements_ = ui->layout(world);
            // The floor keeps later divisions by the ratio away from zero.
            ppc_ = std::max(ui->screenMetrics().pixelsPerCssPx, 0.01f);
        }
        safe_ = safeScreenRect(world);
        screen_ = {0, 0, static_cast<float>(world.screenWidth()),
                   static_cast<float>(world.screenHeight())};
    }

    LayoutReport run() {
        // Must come first: the checks below read the lists it fills.
        collectShown();
        for (size_t i = 0; i < buttons_.size(); ++i)
            checkButton(i);
        for (const UiElement* el : labels_)
            checkLabel(*el);
        report_.hudCoverage = coverage();
        // Moves the report out, so run() is good for one call per Checker.
        return std::move(report_);
    }

private:
    // Hidden under a visible panel drawn later that is not its own ancestor.
    bool covered(size_t index) const {
        // The search starts after the element's own index because only later elements can lie over
        // it.
        const UiElement& el = elements_[index];
        for (size_t j = index + 1; j < elements_.size(); ++j) {
            const UiElement& over = elements_[j];
            const Image* img = shownGraphic<Image>(*over.entity);
            // An image that lets presses through does not hide what is below it, whatever its
            // opacity.
            if (!img || !img->raycastTarget || isAncestor(*over.entity, *el.entity)) continue;
            // One panel has to hold the whole rectangle; two panels that hide half each do not
            // count.
            if (rectInside(el.rect, over.rect)) return true;
        }
        return false;
    }

    void collectShown() {
        for (size_t i = 0; i < elements_.size(); ++i) {
            const UiElement& el = elements_[i];
            const Canvas* canvas = outermostCanvas(*el.entity);
            // Filters run from cheap to costly: canvas, then kind, then the scan for covering
            // panels.
            if (!canvas) continue;
            const Button* b = el.entity->getComponent<Button>();
            bool isButton = b && b->isActiveAndEnabled() && shownGraphic<Image>(*el.entity);
            bool isLabel = shownText(*el.entity) != nullptr;
            if (!isButton && !isLabel && !shownGraphic<Image>(*el.entity)) continue;
            if (covered(i)) continue;
            // Everything on a strip canvas becomes only an obstacle for buttons. It skips the size
            // and text checks and is not counted as HUD coverage.
            if (canvas->isStrip) {
                strips_.push_back(el.rect);
                continue;
            }
            // A bare label counts by its letters, so a wide box with a short word does not inflate
            // the coverage. With an image on the same entity the whole rectangle is visible.
            visible_.push_back(isLabel && !shownGraphic<Image>(*el.entity) ? lettersOf(el)
                                                                           : el.rect);
            // These pointers stay valid because elements_ is not changed after the constructor. An
            // entity with both a button and a text enters both lists.
            if (isButton) buttons_.push_back(&el);
            if (isLabel) labels_.push_back(&el);
        }
    }

    // Where a label's letters are drawn, with the plate behind them when it has one: the
    // screen it covers and what must stay clear of other controls. Its whole box without a
    // font.
    static Rect lettersOf(const UiElement& el) {
        const Font* font = Font::standard();
        const Text& t = *shownText(*el.entity);
        if (!font) return el.rect;
        // Font sizes are in reference units, so the element's scale turns them into pixels.
        float px = static_cast<float>(t.fontSize) * el.scale;
        TextLayout lay = font->layout(t.text, px, el.rect.x, el.rect.y, el.rect.width,
                                      el.rect.height, t.alignment, t.wrap);
        // Any visible backing widens the area to the plate: at 20 px text that is 4 px more on
        // each side and 1 px above and below.
        return t.backing.a > 0.0f ? plateOf(lay, px) : inkOf(lay);
    }

    void fault(std::string text) { report_.faults.push_back(std::move(text)); }

    void checkButton(size_t i) {
        const UiElement& el = *buttons_[i];
        const Rect& r = el.rect;
        // At 44 CSS px and a ratio of 3 the limit is 131.5 px, half a pixel under the exact 132.
        float min = rules_.minTargetCss * ppc_ - kSlack;
        if (r.width < min || r.height < min)
            fault(fmt::format("{}: {}, a touch target under {:.0f}x{:.0f} CSS px",
                              pathOf(*el.entity), css(r, ppc_), rules_.minTargetCss,
                              rules_.minTargetCss));
        if (!rectInside(r, safe_))
            fault(fmt::format("{}: {} reaches outside the safe area", pathOf(*el.entity),
                              css(r, ppc_)));
        // Starting at i + 1 tests each pair once, so an overlap is reported a single time, under
        // the button drawn first.
        for (size_t j = i + 1; j < buttons_.size(); ++j) {
            const UiElement& other = *buttons_[j];
            if (isAncestor(*el.entity, *other.entity) || isAncestor(*other.entity, *el.entity))
                continue;
            // A control on a panel that takes presses itself (a backdrop that closes a
            // window): the press lands on the control drawn above it.
            if (rectInside(other.rect, r)) continue;
            if (rectsOverlap(r, other.rect))
                fault(fmt::format("{} overlaps {}", pathOf(*el.entity), pathOf(*other.entity)));
        }
        for (const Rect& s : strips_)
            if (rectsOverlap(r, s))
                fault(fmt::format("{}: {} overlaps the banner's strip", pathOf(*el.entity),
                                  css(r, ppc_)));
    }

    void checkLabel(const UiElement& el) {
        const Text& t = *shownText(*el.entity);
        float px = static_cast<float>(t.fontSize) * el.scale;
        // The small tolerance absorbs float error when a text sits exactly on the minimum.
        if (px < rules_.minTextCss * ppc_ - 0.01f)
            fault(fmt::format("{}: \"{}\" at {:.1f} CSS px, under {:.0f}", pathOf(*el.entity),
                              t.text, px / ppc_, rules_.minTextCss));
        if (!rectInside(el.rect, safe_))
            fault(fmt::format("{}: {} reaches outside the safe area", pathOf(*el.entity),
                              css(el.rect, ppc_)));
        checkLetters(el, t);
        const Font* font = Font::standard();
        // Fit cannot be measured without a font; the letter check above still ran, using the whole
        // box.
        if (!font) return;
        TextLayout lay = font->layout(t.text, px, el.rect.x, el.rect.y, el.rect.width,
                                      el.rect.height, t.alignment, t.wrap);
        // Wrapping can fit the width yet overflow the height: three lines of 30 px need 90 px,
        // which passes in a box of 89.5 but not in one of 88.
        float height = font->lineHeight(px) * static_cast<float>(lay.lineCount);
        if (lay.width > el.rect.width + 1.0f || height > el.rect.height + 1.0f)
            fault(fmt::format("{}: \"{}\" needs {:.0f}x{:.0f} CSS px, its box is {}",
                              pathOf(*el.entity), t.text, lay.width / ppc_, height / ppc_,
                              css(el.rect, ppc_)));
    }

    // A label's letters: clear of every control but its own, not cut by a panel drawn
    // over them, and on ground of the HUD's own (a panel or a plate) rather than straight
    // on the scene, where white letters vanish over bright ground.
    void checkLetters(const UiElement& el, const Text& t) {
        Rect letters = lettersOf(el);
        // No ink means there is nothing to hide or to back.
        if (letters.width <= 0.0f || letters.height <= 0.0f) return;
        // Recovers the draw position from the address, so `el` must be an item of elements_, not a
        // copy.
        size_t index = static_cast<size_t>(&el - elements_.data());
        for (const UiElement* b : buttons_)
            if (!related(*b->entity, *el.entity) && rectsOverlap(letters, b->rect))
                fault(fmt::format("{}: \"{}\" runs under {}", pathOf(*el.entity), t.text,
                                  pathOf(*b->entity)));
        // The label's own plate is enough if it is opaque enough; otherwise the loop looks for a
        // panel underneath.
        bool backed = t.backing.a >= kMinBackingAlpha;
        for (size_t j = 0; j < elements_.size(); ++j) {
            const UiElement& other = elements_[j];
            const Image* img = shownGraphic<Image>(*other.entity);
            if (!img || !outermostCanvas(*other.entity)) continue;
            // Drawn below the label, or an image on the label's own entity. Once one such image is
            // opaque enough and holds all the letters, `backed` stays true; two panels of 0.4
            // alpha do not add up to 0.6.
            if (j <= index) {
                backed =
                    backed || (img->color.a >= kMinBackingAlpha && rectInside(letters, other.rect));
                continue;
            }
            const Button* b = other.entity->getComponent<Button>();
            if (b && b->isActiveAndEnabled()) continue;  // a control: reported above
            // An ancestor or child of the label is part of the same control, so it is not reported
            // as hiding it.
            if (!related(*other.entity, *el.entity) && rectsOverlap(letters, other.rect))
                fault(fmt::format("{}: \"{}\" is partly hidden under {}", pathOf(*el.entity),
                                  t.text, pathOf(*other.entity)));
        }
        if (!backed)
            fault(fmt::format("{}: \"{}\" lies on the scene without a plate or panel behind it",
                              pathOf(*el.entity), t.text));
    }

    // Sampled on a grid of about 4 CSS px: exact enough for a share, cheap on any screen.
    float coverage() const {
        // At a ratio of 2 the step is 8 px, so an 800x400 screen takes 100 x 50 = 5000 samples.
        // The floor of 1 keeps the loops advancing.
        float step = std::max(1.0f, 4.0f * ppc_);
        float screenArea = screen_.width * screen_.height;
        long hit = 0, all = 0;
        std::vector<Rect> parts;
        // Drops backdrops of nine tenths of the screen or more, such as 800x380 on an 800x400
        // screen, which would swamp the share.
        for (const Rect& r : visible_)
            if (r.width * r.height < 0.9f * screenArea) parts.push_back(r);
        for (float y = step * 0.5f; y < screen_.height; y += step)
            for (float x = step * 0.5f; x < screen_.width; x += step) {
                ++all;
                for (const Rect& r : parts)
                    if (r.contains({x, y})) {
                        ++hit;
                        // Stops at the first hit so that overlapping parts count a point once.
                        break;
                    }
            }
        // A screen of zero size yields no samples.
        return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
    }

    LayoutRules rules_;
    std::vector<UiElement> elements_;
    float ppc_ = 1.0f;
    Rect safe_, screen_;
    std::vector<const UiElement*> buttons_, labels_;
    std::vector<Rect> strips_, visible_;
    LayoutReport report_;
};

}  // namespace

LayoutReport checkLayout(World& world, const LayoutRules& rules) {
    return Checker(world, rules).run();
}

}  // namespace sb
