/*
 * Serves the explosives twice: at run time a lacking part is logged and its step skipped, while
 * the template check collects sentences in a caller's list and changes nothing else.
 */
#include "explosives/explosives_checks.h"

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/world.h"

namespace sb {

void missingStep(const Component& c, const std::string& what, const std::string& step) {
    Log::info(c.type().name + " on " + c.entity().name() + ": " + what + ", " + step + " skipped");
}

Entity* instantiateEffect(const Component& c, const Asset<Template>& effect, Vector3 position,
                          Quaternion rotation) {
    const Template* t = effect.get();
    // An unset asset and a template without a root are treated alike. Callers that use the
    // returned entity must be ready for null.
    if (!t || !t->root()) {
        missingStep(c, "no effect template", "the effect");
        return nullptr;
    }
    return c.world().instantiate(*t, position, rotation);
}

std::string checkedName(const Component& c) {
    return c.type().name + " on \"" + c.entity().name() + "\"";
}

void expectEffect(const Component& c, const Asset<Template>& effect, const char* field,
                  std::vector<std::string>& out) {
    expectSet(c, static_cast<bool>(effect), field, out);
}

// Appends only on failure, so `out` keeps what earlier checks put there.
void expectSet(const Component& c, bool isSet, const char* field, std::vector<std::string>& out) {
    if (!isSet) out.push_back(checkedName(c) + " expects " + field + " to be set");
}

}  // namespace sb
