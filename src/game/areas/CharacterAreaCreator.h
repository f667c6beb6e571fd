#pragma once
// The character's home area. Minimal form for the posts: only the colour the area is drawn in.

#include <vector>

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace Orvo {

class CharacterAreaCreator : public rt::Component {
public:
    /// The character's colour; none until it is chosen.
    const AtlasHolderPtr& atlasHolderSo() const { return atlasHolderSo_; }
    void SetAtlas(AtlasHolderPtr atlas) { atlasHolderSo_ = std::move(atlas); }
    /// Grows the area by a walked path (world points from the border out and back); changes the list.
    /// Until the area is built here, a path changes nothing.
    void RealThing(std::vector<rt::Vec3>& positions) { (void)positions; }

private:
    AtlasHolderPtr atlasHolderSo_;
};

} // namespace Orvo
