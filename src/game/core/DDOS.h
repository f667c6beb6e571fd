#pragma once
// Keeps its scene object alive across scene loads (moving it to the root first).

#include "platform/runtime/Component.h"

namespace Orvo::Utility {

class DDOS : public rt::Component {
public:
    void Awake() override;
};

} // namespace Orvo::Utility
