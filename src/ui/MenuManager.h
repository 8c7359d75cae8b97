#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Shows one of the main menu's four screens (main, about, settings, map selection). Which
// screen is up lives only in the active flags of the screens' entities.
class MenuManager : public Component {
public:
    std::vector<Ref<Entity>> menu_main;
    std::vector<Ref<Entity>> menu_about;
    std::vector<Ref<Entity>> menu_settings;
    std::vector<Ref<Entity>> menu_selectMap;

    static void reflect(TypeBuilder<MenuManager>& t);
    // 0 main, 1 about, 2 settings, 3 map selection; any other value does nothing.
    void Open_Menu(int index);
};

}  // namespace sb
