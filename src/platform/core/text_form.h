#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"

// The text forms used in debug log lines: what a player-facing log shows for a value.
namespace sb {

// Shortest form that reads back as the same float: "1.5", "0.1", "700".
std::string toText(float v);
std::string toText(int v);
// "(x, y, z)" with two decimals each: "(0.00, 1.00, 0.00)".
std::string toText(Vector3 v);
std::string toText(Vector2 v);
// "True" / "False".
std::string toText(bool v);
// The text with each byte that is not part of well-formed UTF-8 written as "\xNN": a file's
// raw bytes echoed in a message stay readable and never break the text that holds them.
std::string escapeInvalidUtf8(std::string_view text);

}  // namespace sb
