#pragma once
// The settings document shared by the file and browser back ends: one JSON object of integers.

#include <map>
#include <string>

namespace rt::settings_json {

using Values = std::map<std::string, int>;

/// Parses `text` into `out`. On a damaged document returns false, leaves `out` empty and says what is wrong
/// in `problem`.
bool Parse(const std::string& text, Values& out, std::string& problem);
/// The document for `values`, ending in a newline.
std::string Serialize(const Values& values);

} // namespace rt::settings_json
