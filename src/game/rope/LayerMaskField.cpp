#include "game/rope/LayerMaskField.h"

#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/runtime/Layers.h"

namespace Orvo {

void LayerMaskField(rt::ContentReader& r, const char* name, int& mask) {
    if (!r.Has(name)) return;
    std::vector<std::string> names;
    try {
        r.Field(name, names);
    } catch (const rt::ContentError&) {
        // Not a list of names: it must be the mask itself (the reader reports anything else).
        r.Field(name, mask);
        return;
    }
    int m = 0;
    for (const std::string& n : names) {
        int layer = rt::LayerMask::NameToLayer(n);
        if (layer < 0) r.Fail("unknown layer '" + n + "' in field '" + name + "'");
        m |= 1 << layer;
    }
    mask = m;
}

} // namespace Orvo
