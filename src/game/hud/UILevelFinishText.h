#pragma once
// Shows whether the level was completed or failed when the finish panel opens.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Text;
}

namespace Orvo {

class UILevelFinishText : public rt::Component {
public:
    /// The label of this object, taken at creation.
    rt::Ref<rt::Text> tmpText;

    void Awake() override;
    void OnEnable() override;
};

} // namespace Orvo
