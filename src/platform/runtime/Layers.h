#pragma once
// Named physics layers 0–31 and layer masks.

#include <initializer_list>
#include <string>

namespace rt {

namespace LayerMask {
/// Layer number of a name from the layer table, or −1.
int NameToLayer(const std::string& name);
std::string LayerToName(int layer);
/// Mask with the bits of the named layers.
int GetMask(std::initializer_list<const char*> names);
/// Replaces the layer names (index = layer); the physics settings file fills them.
void SetNames(const std::string (&names)[32]);
constexpr int kAll = ~0;
} // namespace LayerMask

} // namespace rt
