/*
 * Registers the "save" and "load" script steps, which read a file name from the step, turn it into
 * a path with savePath and hand it to saveCreation or loadCreation. A failure in either part comes
 * back as the step's error, which stops the script.
 */
#include "session/save_steps.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "saves/save_files.h"
#include "session/options.h"
#include "session/script_runner.h"
#include "session/step_fields.h"

namespace sb {

namespace {

bool fileField(const nlohmann::json& step, std::string& file, std::string& error) {
    if (!requiredText(step, "file", file, error)) return false;
    // The limit itself is allowed: a name of 4096 chars passes and one of 4097 is refused before a
    // path is made from it.
    if (file.size() > kMaxSaveName) {
        error = "\"file\" is longer than " + std::to_string(kMaxSaveName) + " characters";
        return false;
    }
    return true;
}

}  // namespace

void registerSaveSteps() {
    ScriptRunner::registerStep("save", [](World& world, const nlohmann::json& step) {
        std::string file, error;
        if (!fileField(step, file, error) || !saveCreation(world, savePath(file), error))
            return StepResult::fail(error);
        Log::info("saved the creation to " + savePath(file).string());
        return StepResult{};
    });
    ScriptRunner::registerStep("load", [](World& world, const nlohmann::json& step) {
        std::string file, error, note;
        if (!fileField(step, file, error) || !loadCreation(world, savePath(file), error, note))
            return StepResult::fail(error);
        // A note comes with a load that worked, so it is logged and does not fail the step.
        if (!note.empty()) Log::warning(note);
        Log::info("loaded the creation from " + savePath(file).string());
        return StepResult{};
    });
}

}  // namespace sb
