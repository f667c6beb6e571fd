/*
 * Turns content files into JSON and checks ids and numbers before the loaders rely on them. Parse
 * failures become ContentErrors carrying the file name, whereas the number helpers only return
 * false, so that the caller can report the error with its own JSON path.
 */
#include "platform/assets/ContentJson.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace rt {

using json = nlohmann::json;

bool IsSafeContentId(const std::string& id) {
    if (id.empty() || id[0] == '/' || id.find('\\') != std::string::npos) return false;
    std::filesystem::path p(id);
    // Whole path parts are compared: "a/../b" is refused even though it stays inside the folder,
    // while "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

namespace {
std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file, "", "file not found");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

json ParseContentFile(const std::string& file) {
    std::string text = ReadFile(file);
    try {
        // From a character range, as every parse in the game is: each kind of input gives the web build
        // another copy of the parser.
        return json::parse(text.data(), text.data() + text.size());
    } catch (const json::exception& e) { // a syntax error, or a number beyond a double (out_of_range)
        std::string what = e.what();
        // nlohmann prefixes "[json.exception.parse_error.101] "; keep the readable part.
        auto pos = what.find("] ");
        throw ContentError(file, "",
                           "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
    }
}

// The value must already be known to be a number, since get throws on other kinds. On false, out
// is left untouched.
bool FloatOf(const json& v, float& out) {
    const double d = v.get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // 1e39 fits a double but exceeds the float maximum of about 3.4e38.
    if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

bool IntOf(const json& v, int& out) {
    if (v.is_number_unsigned()) {
        // Unsigned values are tested in their own type, because one above the long long range
        // could turn negative and slip past the lower check. 3000000000 is refused here, being
        // over 2147483647.
        if (v.get<unsigned long long>() > unsigned(std::numeric_limits<int>::max())) return false;
    } else {
        const long long n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    }
    out = v.get<int>();
    return true;
}

const char* JsonKindName(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "an integer";
    case json::value_t::number_float:
        return "a number";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    default:
        return "a value";
    }
}

} // namespace rt
