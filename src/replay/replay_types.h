#pragma once

namespace sb {

// Registers the instant replay's components: its controls, look area and scrub bar.
void registerReplayTypes();

}  // namespace sb
