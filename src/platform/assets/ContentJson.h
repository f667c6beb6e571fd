#pragma once
// JSON helpers shared by the content reader, the object builder and the store.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/Content.h"

namespace rt {

struct Template::Data {
    nlohmann::json desc;
};

/// Content ids are relative names inside the content folder; nothing may point outside it.
bool IsSafeContentId(const std::string& id);
/// The parsed file; a ContentError when it is missing or not JSON.
nlohmann::json ParseContentFile(const std::string& file);
/// The number as a float; false when it lies beyond a float (it would become infinite).
bool FloatOf(const nlohmann::json& v, float& out);
/// The integer as an int; false when it does not fit (it would wrap to another value).
bool IntOf(const nlohmann::json& v, int& out);
/// "an integer", "a string", …: what a value is, for error messages.
const char* JsonKindName(const nlohmann::json& v);

} // namespace rt
