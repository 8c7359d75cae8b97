#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace sb {

class Entity;

// Pages through a category's item pages with next/previous buttons and a "2/3" label.
class ui_Items_lister : public Component {
public:
    std::vector<Ref<Entity>> pages;
    Ref<Button> btn_nextP;
    Ref<Button> btn_prevP;
    Ref<Text> pageNum;
    int page_current = 0;

    static void reflect(TypeBuilder<ui_Items_lister>& t);
    void start() override;
    void turnPage_next();
    void turnPage_Prev();

private:
    int pageCount() const { return static_cast<int>(pages.size()); }
    void turnTo(int page);
    void showLabel();
};

}  // namespace sb
