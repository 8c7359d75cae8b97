/*
 * Loads the advertising settings from JSON, starting from the defaults and overwriting a field
 * only when its value passes the check. Trouble with the file as a whole returns the defaults
 * early; after that each key is judged alone, so one bad value does not cost the others. Unit
 * identifiers are taken as any string here: isWellFormedUnitId is applied by the network when it
 * answers a load.
 */
#include "platform/ads/ad_settings.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace sb {

namespace {

using nlohmann::json;

class SettingsReader {
public:
    explicit SettingsReader(std::string file) : file_(std::move(file)) {}

    void text(const json& obj, const char* key, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            complain(key, "a string");
    }
    void number(const json& obj, const char* key, float& out, float lo, float hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        // NaN stands for a value of the wrong type, so the single range test below rejects it too.
        double v = it->is_number() ? it->get<double>() : NAN;
        if (std::isfinite(v) && v >= lo && v <= hi)
            out = static_cast<float>(v);
        else
            complain(key, "a number from " + fmtNumber(lo) + " to " + fmtNumber(hi));
    }
    void whole(const json& obj, const char* key, uint32_t& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        // Negative numbers and fractions are refused, but a value too large for 32 bits is capped:
        // 5000000000 becomes 4294967295.
        if (it->is_number_unsigned())
            out = static_cast<uint32_t>(std::min<uint64_t>(it->get<uint64_t>(), UINT32_MAX));
        else
            complain(key, "a whole number from 0");
    }
    // The prefix brings its own leading dot, giving paths such as $.network.fillRate.
    void setPrefix(std::string p) { prefix_ = std::move(p); }
    void complain(const std::string& key, const std::string& expected) {
        Log::error(file_ + ": $" + prefix_ + "." + key + ": expected " + expected +
                   "; the default stays");
    }

private:
    static std::string fmtNumber(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    std::string file_;
    std::string prefix_;
};

}  // namespace

AdsSettings loadAdsSettings(const std::filesystem::path& file) {
    AdsSettings s;
    std::error_code ec;
    // A missing file is normal and is not logged; the error code keeps the check from throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return s;
    // A settings file is a few hundred bytes; anything far larger is not ours.
    if (std::filesystem::file_size(file, ec) > 64 * 1024) {
        // A failed size query returns the largest possible value, so it ends here as well.
        Log::error(file.string() + ": too large for an ads settings file; the defaults stay");
        return s;
    }
    std::ifstream in(file, std::ios::binary);
    json doc;
    try {
        // With exceptions off, a syntax error or an empty file gives a discarded value, caught
        // below.
        doc = json::parse(in, nullptr, false);
    } catch (const json::exception&) {
        // A number beyond a double's range is thrown even from a non-throwing parse.
        doc = json::value_t::discarded;
    }
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error(file.string() + ": not a JSON object; the defaults stay");
        return s;
    }
    SettingsReader r(file.string());
    r.text(doc, "appId", s.appId);
    r.text(doc, "interstitialUnit1", s.interstitialUnit1);
    r.text(doc, "interstitialUnit2", s.interstitialUnit2);
    r.number(doc, "closeDelay", s.closeDelay, 0.0f, 60.0f);
    auto net = doc.find("network");
    if (net != doc.end()) {
        if (!net->is_object()) {
            // Reported before the prefix is set, so the path reads $.network.
            r.complain("network", "an object");
        } else {
            // Stays set from here on: top-level keys must be read before this line.
            r.setPrefix(".network");
            r.number(*net, "fillRate", s.network.fillRate, 0.0f, 1.0f);
            r.number(*net, "failureRate", s.network.failureRate, 0.0f, 1.0f);
            r.number(*net, "loadLatency", s.network.loadLatency, 0.0f, 600.0f);
            r.whole(*net, "seed", s.network.seed);
        }
    }
    return s;
}

bool isWellFormedUnitId(const std::string& unit) {
    const std::string prefix = "ca-app-pub-";
    if (unit.rfind(prefix, 0) != 0) return false;
    size_t slash = unit.find('/', prefix.size());
    // Digits are needed on both sides of the slash: "ca-app-pub-12/34" passes, "ca-app-pub-/34"
    // and "ca-app-pub-12/" do not.
    if (slash == std::string::npos || slash == prefix.size() || slash + 1 == unit.size())
        return false;
    // A second slash fails here as a non-digit.
    for (size_t i = prefix.size(); i < unit.size(); ++i)
        if (i != slash && !std::isdigit(static_cast<unsigned char>(unit[i]))) return false;
    return true;
}

}  // namespace sb
