#pragma once
// On a child of every character: notices contact with ropes. A trigger at rest; after a trigger contact away
// from posts it turns solid for up to 0.1 s, so the contact can be judged with its contact point.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Collider;
}

namespace Orvo {

class CharacterCollisionHandler;

class LineDetectionTrigger : public rt::Component {
public:
    /// On this object or an ancestor.
    rt::Ref<CharacterCollisionHandler> characterCollisionHandler;
    /// Its own collider, normally a trigger.
    rt::Ref<rt::Collider> collider;

    void Awake() override;
    void OnTriggerEnter(rt::Collider& other) override;
    void OnCollisionEnter(const rt::Collision& collision) override;
};

} // namespace Orvo
