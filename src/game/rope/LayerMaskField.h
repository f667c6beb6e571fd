#pragma once
// Reads a layer mask from content: an integer mask, or a list of layer names.

#include "platform/assets/ContentReader.h"

namespace Orvo {

/// Fills `mask` from field `name`: `64` or `["wrapper", "Ground"]`. An unknown name is a content error.
void LayerMaskField(rt::ContentReader& r, const char* name, int& mask);

} // namespace Orvo
