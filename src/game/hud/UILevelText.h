#pragma once
// Shows the level number ("LEVEL 1" for the stored counter 0) whenever it is enabled.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Text;
}

namespace Orvo {

class UILevelText : public rt::Component {
public:
    /// The label of this object, taken at creation.
    rt::Ref<rt::Text> tmpText;

    void Awake() override;
    void OnEnable() override;
};

} // namespace Orvo
