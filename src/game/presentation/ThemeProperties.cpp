/*
 * Reads the template id by which ThemeSpawner requests the theme.
 */
#include "game/presentation/ThemeProperties.h"

#include "platform/assets/Registry.h"

namespace Orvo {

void ThemeProperties::Read(rt::ContentReader& r) {
    r.TemplateId("assetReference", assetReference.id);
}

RT_REGISTER_ASSET(ThemeProperties);

} // namespace Orvo
