#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

// The maps' texts in every language, read from a data file such as assets/texts/strings.json:
//   {"texts": {"Barrel": ["Barrel", "Бочка"], ...}}
// Each id is the text as the scene files write it; its list holds one text per language index
// (0 English, 1 Russian), the way a label's own textLines do.
struct TextTable {
    static constexpr const char* kAssetKind = "text table";
    static constexpr int kLanguages = 2;

    std::map<std::string, std::vector<std::string>> texts;

    // The text in language `lang` of the id whose text, in any language, is `shown`; nullptr
    // when no id has that text or `lang` is not a language of the table.
    const std::string* translate(const std::string& shown, int lang) const;

private:
    friend bool parseTextTable(const nlohmann::json&, TextTable&, std::string&);
    // Every language's text to its id; the first id wins where two ids share a text.
    std::unordered_map<std::string, std::string> idOfText_;
};

// Fills `out` from a parsed file; false with a message naming the entry at fault.
bool parseTextTable(const nlohmann::json& doc, TextTable& out, std::string& error);

void registerTextTableLoader();

}  // namespace sb
