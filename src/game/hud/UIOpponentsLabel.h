#pragma once
// The label of the start panel's opponents control: shows whether opponents play, from the stored switch,
// whenever it is shown.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Text;
}

namespace Orvo {

class UIOpponentsLabel : public rt::Component {
public:
    /// The text label on the same object.
    rt::Ref<rt::Text> tmpText;
    std::string onText = "OPPONENTS: ON";
    std::string offText = "OPPONENTS: OFF";

    void Awake() override;
    void OnEnable() override;
};

} // namespace Orvo
