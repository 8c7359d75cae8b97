#pragma once

// Reading a script step's fields: every field is checked for its JSON type and range, and a
// bad one fails the step with a message naming it instead of throwing out of the frame.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace sb {

// Optional text: absent leaves `out` as it is.
bool textField(const nlohmann::json& step, const char* key, std::string& out, std::string& error);
// Text that must be there and not be empty.
bool requiredText(const nlohmann::json& step, const char* key, std::string& out,
                  std::string& error);
// Optional whole number >= 0.
bool countField(const nlohmann::json& step, const char* key, int& out, std::string& error);
// Optional number within lo..hi.
bool numberField(const nlohmann::json& step, const char* key, float lo, float hi, float& out,
                 std::string& error);
// A point [x, y, z] that must be there, each a finite number.
bool pointField(const nlohmann::json& step, const char* key, Vector3& out, std::string& error);

}  // namespace sb
