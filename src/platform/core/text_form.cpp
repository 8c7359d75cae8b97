#include "platform/core/text_form.h"

#include <fmt/format.h>

namespace sb {

std::string toText(float v) {
    return fmt::format("{}", v);
}
std::string toText(int v) {
    return std::to_string(v);
}
std::string toText(Vector3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
std::string toText(Vector2 v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}
std::string toText(bool v) {
    return v ? "True" : "False";
}

}  // namespace sb
