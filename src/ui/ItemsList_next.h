#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// A page stepper over a list of pages. The bound is tested on the page passed in and the
// step applied to the stored page.
class ItemsList_next : public Component {
public:
    std::vector<Ref<Entity>> pagesList;
    int pageNum_start = 0;
    int pageNum_current = 0;
    int pageCount = 0;

    static void reflect(TypeBuilder<ItemsList_next>& t);
    void start() override { pageCount = static_cast<int>(pagesList.size()); }
    void Return_nextPage(int currentPage, bool increase);
};

}  // namespace sb
