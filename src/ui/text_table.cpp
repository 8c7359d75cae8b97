/*
 * Loads tables of translated texts and answers look-ups in them. The registered loader reads the
 * JSON file, parseTextTable checks it and fills a TextTable, and the asset cache receives the
 * result as shared const data. Parsing fills two maps side by side, the texts by id and an index
 * from any shown text back to its id; translate goes through the index first and then the texts.
 */
#include "ui/text_table.h"

#include "platform/data/asset.h"
#include "platform/data/json_file.h"

namespace sb {

const std::string* TextTable::translate(const std::string& shown, int lang) const {
    if (lang < 0 || lang >= kLanguages) return nullptr;
    auto id = idOfText_.find(shown);
    if (id == idOfText_.end()) return nullptr;
    // at() finds its row because the parser stores a row for each id it puts in the index, and the
    // row has exactly kLanguages entries.
    return &texts.at(id->second)[static_cast<size_t>(lang)];
}

bool parseTextTable(const nlohmann::json& doc, TextTable& out, std::string& error) {
    if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_object()) {
        error = "a text table is an object with \"texts\": {id: [English, Russian]}";
        return false;
    }
    for (const auto& [id, lines] : doc["texts"].items()) {
        const std::string where = "texts/\"" + id + "\": ";
        if (id.empty()) {
            error = "texts: an id is empty";
            return false;
        }
        if (!lines.is_array() || lines.size() != TextTable::kLanguages) {
            error = where + "needs a list of " + std::to_string(TextTable::kLanguages) +
                    " texts (English, Russian)";
            return false;
        }
        std::vector<std::string> texts;
        for (const auto& line : lines) {
            if (!line.is_string() || line.get<std::string>().empty()) {
                error = where + "every language needs a text that is not empty";
                return false;
            }
            texts.push_back(line.get<std::string>());
        }
        // emplace leaves an existing key alone. If "A" and "B" both have the English text "Go" and
        // "A" is read first, "Go" keeps leading to "A", and translate("Go", 1) gives the Russian
        // text of "A".
        out.idOfText_.emplace(id, id);
        for (const std::string& t : texts)
            out.idOfText_.emplace(t, id);
        out.texts[id] = std::move(texts);
    }
    return true;
}

void registerTextTableLoader() {
    AssetCache::registerLoader<TextTable>([](AssetCache& cache, const std::string& path,
                                             std::string& error) -> std::shared_ptr<const void> {
        nlohmann::json doc;
        if (!readJsonFile(cache.fullPath(path), path, doc, error)) return nullptr;
        auto table = std::make_shared<TextTable>();
        // A failure can leave the table partly filled; it is local and is dropped by returning
        // nullptr.
        if (!parseTextTable(doc, *table, error)) {
            error = path + ": " + error;
            return nullptr;
        }
        return table;
    });
}

}  // namespace sb
