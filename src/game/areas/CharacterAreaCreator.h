#pragma once
// The character's home area. Minimal form for the posts: only the colour the area is drawn in.

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"

namespace Orvo {

class CharacterAreaCreator : public rt::Component {
public:
    /// The character's colour; none until it is chosen.
    const AtlasHolderPtr& atlasHolderSo() const { return atlasHolderSo_; }
    void SetAtlas(AtlasHolderPtr atlas) { atlasHolderSo_ = std::move(atlas); }

private:
    AtlasHolderPtr atlasHolderSo_;
};

} // namespace Orvo
