#pragma once
// Anything a character's capsule can bump into and react to.

namespace rt {
struct ControllerColliderHit;
}

namespace Orvo {

class ICharacterInteractable {
public:
    virtual ~ICharacterInteractable() = default;
    /// The character's controller touched this object; `hit` is the controller's collision record.
    virtual void Interacted(const rt::ControllerColliderHit& hit) = 0;
};

} // namespace Orvo
