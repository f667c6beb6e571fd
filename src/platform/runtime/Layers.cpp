/*
 * Translates between layer names and bit positions through one shared table of 32 names, which
 * SetNames overwrites as a whole.
 */
#include "platform/runtime/Layers.h"

namespace rt::LayerMask {

namespace {
// The project's layer table: set once from the physics settings, read everywhere.
std::string g_names[32] = {
    "Default", "TransparentFX", "Ignore Raycast", "",       "Water",    "UI",     "wrapper", "character",
    "line",    "lineDetection", "territoryEdge",  "Ground", "areaMesh", "RayMesh"};
} // namespace

// An empty name gives −1 instead of matching an unnamed slot; with duplicate names the lowest
// layer wins.
int NameToLayer(const std::string& name) {
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && g_names[i] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? g_names[layer] : std::string();
}

// Unknown names add no bit. With the initial table, "Water" (4) and "UI" (5) give 16 | 32 = 48.
int GetMask(std::initializer_list<const char*> names) {
    int mask = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void SetNames(const std::string (&names)[32]) {
    for (int i = 0; i < 32; ++i)
        g_names[i] = names[i];
}

} // namespace rt::LayerMask
