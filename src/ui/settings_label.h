#pragma once

#include <initializer_list>
#include <string>

namespace sb {

class Text;

// Writes the text of `level` (1 = the first entry) into the label; a level outside the list
// leaves the label as it is.
void showLevel(Text* label, int level, std::initializer_list<const std::string*> texts);

}  // namespace sb
