/*
 * Drives a table of tab pages. The open tab is kept in vkladkaNum of the linked local_scSettings,
 * while currActionID holds the tab last picked through this component. Activate toggles the table
 * together with the listed buttons, SelectPlane_ActNum shows the remembered page, and
 * SelectPlane_ReActNum swaps pages and updates the title. When opening, Activate has to come
 * before SelectPlane_ActNum, which does nothing while the table is inactive.
 */
#include "ui/Button_menu_activation.h"

#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void Button_menu_activation::reflect(TypeBuilder<Button_menu_activation>& t) {
    t.field("Buttons_to_manipulate", &Button_menu_activation::Buttons_to_manipulate)
        .field("selectPlane", &Button_menu_activation::selectPlane)
        .field("SelectPlanes", &Button_menu_activation::SelectPlanes)
        .field("selectTableNames", &Button_menu_activation::selectTableNames)
        .field("selTableName", &Button_menu_activation::selTableName)
        .field("selTable_Objects", &Button_menu_activation::selTable_Objects)
        .field("currActionID", &Button_menu_activation::currActionID)
        .field("selTable_Objects_count", &Button_menu_activation::selTable_Objects_count)
        .field("selTable_SecondList_curr", &Button_menu_activation::selTable_SecondList_curr)
        .field("localSet", &Button_menu_activation::localSet)
        .operation("Activate", &Button_menu_activation::Activate)
        .operation("SelectPlane_ActNum", &Button_menu_activation::SelectPlane_ActNum)
        .operation("SelectPlane_ReActNum", &Button_menu_activation::SelectPlane_ReActNum)
        .operation("UI_setup_TableName", &Button_menu_activation::UI_setup_TableName)
        .operation("List_secondSel_next", &Button_menu_activation::List_secondSel_next);
}

void Button_menu_activation::Activate() {
    for (auto& b : Buttons_to_manipulate)
        togglePanel(b.get());
    togglePanel(selectPlane.get());
}

void Button_menu_activation::SelectPlane_ActNum() {
    Entity* table = selectPlane.get();
    local_scSettings* memory = localSet.get();
    if (!table || !memory || !table->activeSelf()) return;
    setPanelShown(entryAt(SelectPlanes, memory->vkladkaNum, "Button_menu_activation.SelectPlanes"),
                  true);
}

void Button_menu_activation::SelectPlane_ReActNum(int i) {
    local_scSettings* memory = localSet.get();
    if (!memory) {
        Log::warning("Button_menu_activation: no local_scSettings is set");
        return;
    }
    // As with categories: only an index outside the list is refused; an empty entry is a
    // tab with no page to show.
    if (i < 0 || i >= static_cast<int>(SelectPlanes.size())) {
        // Called only for how entryAt handles a bad index; the result is dropped and the open tab
        // stays as it was.
        entryAt(SelectPlanes, i, "Button_menu_activation.SelectPlanes");
        return;
    }
    // The old page is hidden before vkladkaNum is overwritten, because that field is what finds
    // it. Going from tab 2 to tab 0 hides page 2, stores 0 and shows page 0.
    setPanelShown(entryAt(SelectPlanes, memory->vkladkaNum, "Button_menu_activation.SelectPlanes"),
                  false);
    memory->vkladkaNum = i;
    setPanelShown(SelectPlanes[i].get(), true);
    // Has to be set before UI_setup_TableName, which picks the title by currActionID.
    currActionID = i;
    UI_setup_TableName();
    selTable_SecondList_curr = 0;
}

void Button_menu_activation::UI_setup_TableName() {
    Text* title = selTableName.get();
    if (!title) return;
    // Titles are a separate list from the pages, so a tab may have a page but no title; the
    // previous text then stays.
    if (currActionID < 0 || currActionID >= static_cast<int>(selectTableNames.size())) {
        Log::warning("Button_menu_activation: no title for tab " + std::to_string(currActionID));
        return;
    }
    title->setText(selectTableNames[currActionID]);
}

void Button_menu_activation::List_secondSel_next() {
    Entity* page = entryAt(SelectPlanes, currActionID, "Button_menu_activation.SelectPlanes");
    // Hides the page but leaves vkladkaNum and currActionID alone, so the tab is still remembered.
    if (page && page->activeSelf()) page->setActive(false);
}

}  // namespace sb
