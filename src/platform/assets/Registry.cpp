/*
 * Keeps two tables, of component and asset types, that static registrations fill and later lookups
 * search by exact name.
 */
#include "platform/assets/Registry.h"

#include <map>

namespace rt::Registry {

namespace {
// Filled by static registrations before main; read-only afterwards.
std::map<std::string, ComponentType>& Components() {
    // Made on first call, so registrations in other source files can run before this file's own
    // statics exist.
    static std::map<std::string, ComponentType> types;
    return types;
}
std::map<std::string, AssetType>& Assets() {
    static std::map<std::string, AssetType> types;
    return types;
}
} // namespace

bool AddComponent(const std::string& name, ComponentType type) {
    // A duplicate name keeps the first entry and gives false.
    return Components().emplace(name, std::move(type)).second;
}
bool AddAsset(const std::string& name, AssetType type) {
    return Assets().emplace(name, std::move(type)).second;
}

const ComponentType* FindComponent(const std::string& name) {
    auto it = Components().find(name);
    return it == Components().end() ? nullptr : &it->second;
}
const AssetType* FindAsset(const std::string& name) {
    auto it = Assets().find(name);
    return it == Assets().end() ? nullptr : &it->second;
}

} // namespace rt::Registry
