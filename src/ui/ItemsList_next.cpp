/*
 * Steps a stored page number forward or back with wrap-around; it changes the number only and
 * shows or hides no page.
 */
#include "ui/ItemsList_next.h"

#include "platform/scene/entity.h"

namespace sb {

void ItemsList_next::reflect(TypeBuilder<ItemsList_next>& t) {
    t.field("pagesList", &ItemsList_next::pagesList)
        .field("pageNum_start", &ItemsList_next::pageNum_start)
        .field("pageNum_current", &ItemsList_next::pageNum_current)
        .field("pageCount", &ItemsList_next::pageCount);
}

// With pageCount 3 and both page numbers at 2, an increase gives 0; with both at 0, a decrease
// gives 2.
void ItemsList_next::Return_nextPage(int currentPage, bool increase) {
    if (increase)
        pageNum_current = currentPage + 1 < pageCount ? pageNum_current + 1 : 0;
    else
        pageNum_current = currentPage - 1 >= 0 ? pageNum_current - 1 : pageCount - 1;
}

}  // namespace sb
