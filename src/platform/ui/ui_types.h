#pragma once

namespace sb {

class World;

// Registers Canvas, RectTransform, Image, Text, Button, EventSystem and Joystick, and the
// sprite loader, with the type registry.
void registerUiTypes();
// Adds the UI module; it goes after the input module, whose events it reads.
void installUi(World& world);

}  // namespace sb
