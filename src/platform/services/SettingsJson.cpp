#include "platform/services/SettingsJson.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace rt::settings_json {

namespace {
/// The key as a short JSON string: a damaged file must not put control characters into the one-line report.
std::string QuotedKey(const std::string& key) {
    std::string shown = key.size() > 40 ? key.substr(0, 40) + "..." : key;
    return nlohmann::json(shown).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}
} // namespace

bool Parse(const std::string& text, Values& out, std::string& problem) {
    out.clear();
    nlohmann::json j =
        nlohmann::json::parse(text.data(), text.data() + text.size(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool fits = false;
        if (it->is_number_unsigned())
            fits = it->get<unsigned long long>() <= unsigned(std::numeric_limits<int>::max());
        else if (it->is_number_integer())
            fits = it->get<long long>() >= std::numeric_limits<int>::min() &&
                   it->get<long long>() <= std::numeric_limits<int>::max();
        if (!fits) {
            problem = "the value of " + QuotedKey(it.key()) + " is not a whole number";
            out.clear();
            return false;
        }
        out[it.key()] = int(it->get<long long>());
    }
    return true;
}

std::string Serialize(const Values& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values)
        j[key] = value;
    // Keys come from code, but a key that is not UTF-8 must not make saving throw.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace rt::settings_json
