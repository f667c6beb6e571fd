#include "platform/ui/UiActions.h"

#include <map>

namespace rt::UiActions {

namespace {
// Filled by static registrations before main; read-only afterwards.
std::map<std::string, Action>& All() {
    static std::map<std::string, Action> actions;
    return actions;
}
} // namespace

bool Register(const std::string& name, Action action) {
    return All().emplace(name, std::move(action)).second;
}

const Action* Find(const std::string& name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : &it->second;
}

} // namespace rt::UiActions
