#pragma once
// Actions a button can be bound to in content, by name ("UILevelStart.Disable"). Game components register
// their bindable methods once from their own .cpp:
//
//   RT_REGISTER_UI_ACTION("UILevelStart.Disable", [](rt::GameObject& target) {
//       if (auto* c = target.GetComponent<UILevelStart>()) c->Disable();
//   });
//
// A button's content then names the object the action runs on and the action:
//   {"type": "Button", "onClick": [{"target": {"object": "/Canvas/StartPanel"}, "action":
//   "UILevelStart.Disable"}]}

#include <functional>
#include <string>

namespace rt {

class GameObject;

namespace UiActions {
using Action = std::function<void(GameObject& target)>;
bool Register(const std::string& name, Action action);
/// The action of this name, or null.
const Action* Find(const std::string& name);
} // namespace UiActions

} // namespace rt

#define RT_UI_CONCAT_INNER(a, b) a##b
#define RT_UI_CONCAT(a, b) RT_UI_CONCAT_INNER(a, b)
#define RT_REGISTER_UI_ACTION(name, fn)                                                                      \
    static const bool RT_UI_CONCAT(rt_ui_action_, __LINE__) = ::rt::UiActions::Register(name, fn)
