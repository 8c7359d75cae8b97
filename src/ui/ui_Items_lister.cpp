/*
 * Moves through a list of pages in a ring, keeping page_current, the visible page and the number
 * label in step. Both turn operations work out the target index and leave the change to turnTo.
 * start() sets only the buttons and the label; it does not touch any page's active flag.
 */
#include "ui/ui_Items_lister.h"

#include <string>

#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void ui_Items_lister::reflect(TypeBuilder<ui_Items_lister>& t) {
    t.field("pages", &ui_Items_lister::pages)
        .field("btn_nextP", &ui_Items_lister::btn_nextP)
        .field("btn_prevP", &ui_Items_lister::btn_prevP)
        .field("pageNum", &ui_Items_lister::pageNum)
        .field("page_current", &ui_Items_lister::page_current)
        .operation("turnPage_next", &ui_Items_lister::turnPage_next)
        .operation("turnPage_Prev", &ui_Items_lister::turnPage_Prev);
}

void ui_Items_lister::start() {
    if (pageCount() == 0) {
        Log::error("Не найдено ни одной страницы!");
        return;
    }
    if (pageCount() == 1) {
        if (Button* b = btn_nextP.get()) b->setInteractable(false);
        if (Button* b = btn_prevP.get()) b->setInteractable(false);
    }
    showLabel();
}

void ui_Items_lister::turnPage_next() {
    // Without pages there is nothing to turn: the buttons do nothing.
    if (pageCount() == 0) return;
    // With three pages, index 2 gives 2 + 1 == 3 and goes round to 0.
    turnTo(page_current + 1 == pageCount() ? 0 : page_current + 1);
}

void ui_Items_lister::turnPage_Prev() {
    if (pageCount() == 0) return;
    turnTo(page_current == 0 ? pageCount() - 1 : page_current - 1);
}

void ui_Items_lister::turnTo(int page) {
    // Hiding comes before showing: with a single page both calls reach the same entity, and this
    // order leaves it visible. An empty entry is skipped by setPanelShown.
    setPanelShown(entryAt(pages, page_current, "ui_Items_lister.pages"), false);
    page_current = page;
    setPanelShown(entryAt(pages, page_current, "ui_Items_lister.pages"), true);
    showLabel();
}

void ui_Items_lister::showLabel() {
    // The index counts from 0 and the label from 1: index 1 of three pages reads "2/3".
    if (Text* label = pageNum.get())
        label->setText(std::to_string(page_current + 1) + "/" + std::to_string(pageCount()));
}

}  // namespace sb
