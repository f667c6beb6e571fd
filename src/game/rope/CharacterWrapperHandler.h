#pragma once
// Holds the character's colour, which its rope hands to every post it touches.
// Minimal form for the posts: only the colour and its setter. The rope owns the rest of this component.

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"

namespace Orvo {

class CharacterWrapperHandler : public rt::Component {
public:
    /// The character's colour; none until the colour event arrives.
    const AtlasHolderPtr& atlasHolderSo() const { return atlasHolderSo_; }
    /// Handler of the character's colour event.
    void SetAtlas(AtlasHolderPtr atlas) { atlasHolderSo_ = std::move(atlas); }

private:
    AtlasHolderPtr atlasHolderSo_;
};

} // namespace Orvo
