#pragma once
// Shuffles the level's colours once and hands the next one to each character.

#include <vector>

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"

namespace Orvo::Entity::Managers {

class ColorHolder : public rt::Component {
public:
    /// The colours of the level, set in the scene.
    std::vector<AtlasHolderPtr> atlases;

    /// The next colour of the shuffled array (the first caller gets element 0).
    static AtlasHolderPtr GetNext();
    /// The shuffled array in use.
    static const std::vector<AtlasHolderPtr>& Atlases() { return shuffled; }

    void Awake() override;

private:
    static int index;
    static std::vector<AtlasHolderPtr> shuffled;
};

} // namespace Orvo::Entity::Managers
