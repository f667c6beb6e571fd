/*
 * Deals colours from a static shuffled copy of the scene's list, so GetNext needs no instance but
 * must run after Awake.
 */
#include "game/presentation/ColorHolder.h"

#include "game/core/CollectionRandomiser.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Random.h"

namespace Orvo::Entity::Managers {

int ColorHolder::index = -1;
std::vector<AtlasHolderPtr> ColorHolder::shuffled;

void ColorHolder::Awake() {
    // Statics outlive a scene, so the deal restarts here.
    index = -1;
    shuffled = atlases;
    Utility::CollectionRandomiser::ShuffleArray(shuffled, rt::Random::Range(-100, 100));
}

AtlasHolderPtr ColorHolder::GetNext() {
    if (shuffled.empty()) return nullptr;
    // With three colours, the fourth call has index 3, and 3 % 3 gives element 0 again.
    ++index;
    // More characters than colours: repeat colours rather than read past the end.
    return shuffled[size_t(index) % shuffled.size()];
}

RT_REGISTER_COMPONENT(ColorHolder,
                      [](rt::ContentReader& r, ColorHolder& c) { r.Assets("atlases", c.atlases); });

} // namespace Orvo::Entity::Managers
