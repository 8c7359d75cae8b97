#pragma once

namespace sb {

// Registers the interaction tools and their helpers.
void registerInteractionTypes();

}  // namespace sb
