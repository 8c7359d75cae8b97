#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"
#include "ui/TxtLocalization_scene01.h"

namespace sb {

// The main menu's button and caption texts in English and Russian, stepped by the language
// button. It always opens in English; the stepped index lives in Translator.
class Localization_scene01 : public Component {
public:
    Ref<Text> button_Start;
    Ref<Text> button_Settings;
    Ref<Text> button_Exit;
    Ref<Text> sign_pushPower;
    Ref<Text> sign_bombPower;
    Ref<Text> sign_isSound;
    Ref<Text> sign_isSound_on;
    Ref<Text> sign_isSound_off;

    TxtLocalization_scene01 current_lang;
    TxtLocalization_scene01 lang_rus;
    TxtLocalization_scene01 lang_eng;
    std::vector<TxtLocalization_scene01> List_lang;

    static void reflect(TypeBuilder<Localization_scene01>& t);
    void start() override;

    void Localization_Change(bool Increase);
    void Localization_Generate_scene01();
    void Localization_Fill_ListOfLocalizations();
    void Localization_loadDefault();
    void Localization_UpdateButtons();
    void Localization_ChosenIndex_Change(bool increase);
    void Localization_Rewrite_currentLang();
};

}  // namespace sb
