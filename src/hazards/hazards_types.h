#pragma once

namespace sb {

// Registers the black hole, trampolines, toxic waters, breakables, borders and the
// container destroyer.
void registerHazardsTypes();

}  // namespace sb
