#pragma once
// Holds the character's colour, which its rope hands to every post it touches and uses to choose the post
// a new rope starts from.

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"

namespace Orvo {

class CharacterWrapperHandler : public rt::Component {
public:
    /// The character's colour; none until the colour event arrives.
    const AtlasHolderPtr& atlasHolderSo() const { return atlasHolderSo_; }
    /// Handler of the character's colour event.
    void SetAtlas(AtlasHolderPtr atlas) { atlasHolderSo_ = std::move(atlas); }

    /// Subscribes to the colour event of the character's colour handler.
    void Awake() override;

private:
    AtlasHolderPtr atlasHolderSo_;
};

} // namespace Orvo
