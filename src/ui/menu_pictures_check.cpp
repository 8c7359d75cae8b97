/*
 * Measures the laid-out menu entries that have a picture and reports, in words, each one whose
 * picture or title breaks a layout rule. It takes the shown elements from UiModule once, finds
 * each entry's "Picture" and "Label" children among them, and compares the rectangles. The checks
 * are independent, so one entry can add several faults.
 */
#include "ui/menu_pictures_check.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_module.h"
#include "ui/ui_itemButton.h"

namespace sb {

MenuPictureReport checkMenuPictures(World& world, float minPictureCss) {
    MenuPictureReport report;
    const UiModule* ui = world.module<UiModule>();
    // Without a UI module the report has no faults and also no entries, so a caller should look at
    // both.
    if (!ui) return report;
    // The floor of 0.01 keeps the divisions by ppc below from dividing by zero.
    float ppc = std::max(ui->screenMetrics().pixelsPerCssPx, 0.01f);
    std::vector<UiElement> shown = ui->layout(world);
    // Returns null for an entity that is absent from the layout, which is how a hidden child is
    // noticed.
    auto rectOf = [&](const Entity* e) -> const Rect* {
        for (const UiElement& el : shown)
            if (el.entity == e) return &el.rect;
        return nullptr;
    };
    for (const UiElement& el : shown) {
        const auto* item = el.entity->getComponent<ui_itemButton>();
        if (!item || !item->picture) continue;
        const std::string& name = el.entity->name();
        const Rect* pic = rectOf(el.entity->findChild("Picture"));
        const Rect* text = rectOf(el.entity->findChild("Label"));
        if (!pic || !text) {
            // Such an entry is reported but not counted in entries, as the count comes after this
            // check.
            report.faults.push_back(name + ": its picture or title is not shown");
            continue;
        }
        ++report.entries;
        // Both heights are in layout pixels, so the ratio needs no conversion: a cell 100 high
        // needs a picture at least 60 high.
        if (pic->height < 0.6f * el.rect.height)
            report.faults.push_back(fmt::format("{}: picture {:.0f} of the cell's {:.0f} CSS px",
                                                name, pic->height / ppc, el.rect.height / ppc));
        // The limit is in CSS pixels and is scaled up to compare. At 2 pixels per CSS pixel, 36
        // becomes 72, so an 80x70 picture fails on its short side and is reported as 40x35.
        if (std::min(pic->width, pic->height) < minPictureCss * ppc)
            report.faults.push_back(fmt::format("{}: picture {:.0f}x{:.0f} CSS px, under {:.0f}",
                                                name, pic->width / ppc, pic->height / ppc,
                                                minPictureCss));
        if (!rectInside(*pic, el.rect) || !rectInside(*text, el.rect))
            report.faults.push_back(name + ": its picture or title reaches out of the cell");
        if (rectsOverlap(*pic, *text))
            report.faults.push_back(name + ": the title covers the picture");
    }
    return report;
}

}  // namespace sb
