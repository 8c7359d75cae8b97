#pragma once

#include <string>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "ui/text_table.h"

namespace sb {

class World;

// Shows every label of its scene in the per-label language (lg_currentLang) from one table of
// texts, so a map's buttons, tabs, item names and panels need no text list of their own. A
// label whose text is one of the table's, in any language, shows that entry's text in the
// current language; other labels (numbers, page counts) are left alone. Whatever a
// component writes into a label later, a value or a hidden panel's title, is caught on
// the same frame, before it is drawn.
class lg_textTable : public Component {
public:
    Asset<TextTable> table;

    static void reflect(TypeBuilder<lg_textTable>& t);
    void start() override;
    void lateUpdate() override;

    // `text` in the current language, by the table of the scene's lg_textTable; `text`
    // itself when the scene has none or the table does not know it.
    static std::string localized(World& world, const std::string& text);

private:
    void relabel();
};

}  // namespace sb
