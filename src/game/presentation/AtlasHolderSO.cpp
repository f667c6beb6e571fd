/*
 * Loads a colour asset's two parts, the plain colour and the atlas material.
 */
#include "game/presentation/AtlasHolderSO.h"

#include "platform/assets/Registry.h"

namespace Orvo {

void AtlasHolderSO::Read(rt::ContentReader& r) {
    r.Field("atlasColor", atlasColor);
    r.Material("atlasMaterial", atlasMaterial);
}

RT_REGISTER_ASSET(AtlasHolderSO);

} // namespace Orvo
