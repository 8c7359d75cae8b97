#pragma once

#include <string>
#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"
#include "ui/local_scSettings.h"

namespace sb {

class Entity;

// Opens and closes the selection table (tab pages with a title) and hides the controls it
// covers while it is open. The open tab is remembered in the scene's local_scSettings.
class Button_menu_activation : public Component {
public:
    std::vector<Ref<Entity>> Buttons_to_manipulate;
    Ref<Entity> selectPlane;
    std::vector<Ref<Entity>> SelectPlanes;
    std::vector<std::string> selectTableNames;
    Ref<Text> selTableName;
    std::vector<Ref<Entity>> selTable_Objects;
    int currActionID = 0;
    int selTable_Objects_count = 0;
    int selTable_SecondList_curr = 0;
    Ref<local_scSettings> localSet;

    static void reflect(TypeBuilder<Button_menu_activation>& t);
    void start() override { selTable_Objects_count = static_cast<int>(selTable_Objects.size()); }

    void Activate();
    void SelectPlane_ActNum();
    void SelectPlane_ReActNum(int i);
    void UI_setup_TableName();
    void List_secondSel_next();
};

}  // namespace sb
