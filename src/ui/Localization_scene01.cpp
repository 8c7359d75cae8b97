/*
 * Fills two text records, English and Russian, when the component starts, and writes one of them
 * into the menu's labels. The strings pass from the language records into List_lang, from there by
 * copy into current_lang, and from current_lang to the labels. A language change steps the index
 * in Translator, copies the matching entry and rewrites the labels. Generating must come before
 * filling the list, since the list takes copies, and current_lang must be set before the labels
 * are written.
 */
#include "ui/Localization_scene01.h"

#include "ui/Translator.h"

namespace sb {

void Localization_scene01::reflect(TypeBuilder<Localization_scene01>& t) {
    t.field("button_Start", &Localization_scene01::button_Start)
        .field("button_Settings", &Localization_scene01::button_Settings)
        .field("button_Exit", &Localization_scene01::button_Exit)
        .field("sign_pushPower", &Localization_scene01::sign_pushPower)
        .field("sign_bombPower", &Localization_scene01::sign_bombPower)
        .field("sign_isSound", &Localization_scene01::sign_isSound)
        .field("sign_isSound_on", &Localization_scene01::sign_isSound_on)
        .field("sign_isSound_off", &Localization_scene01::sign_isSound_off)
        .operation("Localization_Change", &Localization_scene01::Localization_Change);
}

void Localization_scene01::start() {
    Localization_Generate_scene01();
    Localization_Fill_ListOfLocalizations();
    Localization_loadDefault();
    Localization_UpdateButtons();
}

void Localization_scene01::Localization_Generate_scene01() {
    // Both records are filled by position, in the field order of TxtLocalization_scene01. All
    // fields are strings, so a swapped pair still compiles and simply shows under the wrong label.
    lang_eng = {
        "Start", "Options", "Exit", "Push power:", "Explosion power:", "Sound:", "On", "Off"};
    lang_rus = {"Старт", "Настройки", "Выход", "Сила толчка:", "Мощность взрывов:",
                "Звук:", "Вкл.",      "Выкл."};
}

void Localization_scene01::Localization_Fill_ListOfLocalizations() {
    // The push order is the index meaning: English lands at 0 and Russian at 1, the numbers
    // Translator uses.
    List_lang.push_back(lang_eng);
    List_lang.push_back(lang_rus);
}

void Localization_scene01::Localization_loadDefault() {
    // Translator's index is left as it is: the menu opens in English whatever was chosen.
    if (!List_lang.empty()) current_lang = List_lang[0];
}

void Localization_scene01::Localization_UpdateButtons() {
    auto write = [](const Ref<Text>& label, const std::string& text) {
        // An unset label is skipped, so the remaining ones still get their text.
        if (Text* l = label.get()) l->setText(text);
    };
    write(button_Start, current_lang.button_Start);
    write(button_Settings, current_lang.button_settings);
    write(button_Exit, current_lang.button_Exit);
    write(sign_pushPower, current_lang.sign_pushPower);
    write(sign_bombPower, current_lang.sign_bombPower);
    write(sign_isSound, current_lang.sign_isSound);
}

void Localization_scene01::Localization_Change(bool Increase) {
    // The index has to move first, because the next call reads it back from Translator to pick the
    // entry.
    Localization_ChosenIndex_Change(Increase);
    Localization_Rewrite_currentLang();
    Localization_UpdateButtons();
}

void Localization_scene01::Localization_ChosenIndex_Change(bool increase) {
    int count = static_cast<int>(List_lang.size());
    // Steps by one and wraps at both ends. With two languages, going up from 1 gives 2, which
    // becomes 0; going down from 0 gives -1, which becomes 1.
    int i = Translator::Get_clid() + (increase ? 1 : -1);
    if (i >= count) i = 0;
    if (i < 0) i = count - 1;
    Translator::Set_clid(i);
}

void Localization_scene01::Localization_Rewrite_currentLang() {
    int i = Translator::Get_clid();
    // Before the creation step filled the list there is nothing to show.
    if (i >= 0 && i < static_cast<int>(List_lang.size())) current_lang = List_lang[i];
}

}  // namespace sb
