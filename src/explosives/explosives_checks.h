#pragma once

#include <string>
#include <vector>

#include "platform/data/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"

namespace sb {

// At run time, what the explosives do when a template lacks a part they use: the step is
// skipped with a debug line naming the component, its entity and the step, and play goes on.
void missingStep(const Component& c, const std::string& what, const std::string& step);

// Instantiates the effect template `effect` at a point (an explosion's flash and smoke); when
// the template set none, skips that step as missingStep() does.
Entity* instantiateEffect(const Component& c, const Asset<Template>& effect, Vector3 position,
                          Quaternion rotation);

// The scene checker's side: sentences for what a template's explosive lacks.
std::string checkedName(const Component& c);
void expectEffect(const Component& c, const Asset<Template>& effect, const char* field,
                  std::vector<std::string>& out);
void expectSet(const Component& c, bool isSet, const char* field, std::vector<std::string>& out);

template <class T>
void expectOnEntity(const Component& c, const char* what, std::vector<std::string>& out) {
    if (!c.entity().getComponent<T>())
        out.push_back(checkedName(c) + " expects " + what + " on its entity");
}

}  // namespace sb
