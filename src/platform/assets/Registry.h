#pragma once
// Component and configuration-asset types by name, each with the loader of its tuned fields. A type registers
// itself from its own .cpp:
//
// clang-format off
//   RT_REGISTER_COMPONENT(StateHandler, [](rt::ContentReader& r, StateHandler& c) {
//       r.Field("speed", c.speed);
//   });
//   RT_REGISTER_ASSET(WrapperOrderCircle); // reads through its virtual ConfigAsset::Read
// clang-format on
//
// A component in a scene file: {"type": "StateHandler", "speed": 3}.

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/ContentReader.h"
#include "platform/runtime/GameObject.h"

namespace rt {

struct ComponentType {
    std::function<Component&(GameObject& owner)> add;
    /// The first component of this type on `owner`, or null (for overrides of a template's component).
    std::function<Component*(GameObject& owner)> find;
    /// Reads the tuned fields into a component of this type.
    std::function<void(Component&, ContentReader&)> read;
};
struct AssetType {
    std::function<std::shared_ptr<ConfigAsset>()> make;
};

namespace Registry {
bool AddComponent(const std::string& name, ComponentType type);
bool AddAsset(const std::string& name, AssetType type);
const ComponentType* FindComponent(const std::string& name);
const AssetType* FindAsset(const std::string& name);
} // namespace Registry

template <class T, class Load> bool RegisterComponent(const char* name, Load load) {
    return Registry::AddComponent(name,
                                  {[](GameObject& owner) -> Component& { return owner.AddComponent<T>(); },
                                   [](GameObject& owner) -> Component* { return owner.GetComponent<T>(); },
                                   [load](Component& c, ContentReader& r) { load(r, static_cast<T&>(c)); }});
}
template <class T> bool RegisterAsset(const char* name) {
    return Registry::AddAsset(name,
                              {[] { return std::static_pointer_cast<ConfigAsset>(std::make_shared<T>()); }});
}

} // namespace rt

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)
/// Registers component type T under its own name with a loader `void(ContentReader&, T&)`.
#define RT_REGISTER_COMPONENT(T, load)                                                                       \
    static const bool RT_CONCAT(rt_registered_, __LINE__) = ::rt::RegisterComponent<T>(#T, load)
/// Registers a component type that has no tuned fields.
#define RT_REGISTER_COMPONENT_PLAIN(T) RT_REGISTER_COMPONENT(T, [](::rt::ContentReader&, T&) {})
/// Registers configuration-asset type T under its own name; its virtual Read loads the fields.
#define RT_REGISTER_ASSET(T)                                                                                 \
    static const bool RT_CONCAT(rt_registered_, __LINE__) = ::rt::RegisterAsset<T>(#T)
