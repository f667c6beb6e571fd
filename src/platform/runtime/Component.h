#pragma once
// A piece of behaviour or data on a scene object, with the lifecycle hooks the frame loop calls.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"

namespace rt {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
class Engine;
struct CloneMap;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    /// Switch of this component; hooks run only while it and its object are active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// The per-frame hooks, as bits.
    enum Phase : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

    // Lifecycle, all empty by default. The empty per-frame bodies also tell the engine that the type has no
    // such hook, so it stops calling it: an override never calls them.
    virtual void Awake() {}                                       ///< at creation
    virtual void OnEnable() {}                                    ///< when enabled
    virtual void Start() {}                                       ///< before its first frame
    virtual void Update() { absentPhases_ |= kUpdate; }           ///< every frame
    virtual void LateUpdate() { absentPhases_ |= kLateUpdate; }   ///< late in every frame
    virtual void FixedUpdate() { absentPhases_ |= kFixedUpdate; } ///< every physics step (0.02 s)
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

    /// A copy for `Instantiate` of a live object; null when this type is not copied. See RT_CLONEABLE.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    /// After a hierarchy was copied: point references into the original hierarchy at the copy.
    virtual void RemapReferences(const CloneMap&) {}

protected:
    /// Copies only the switch; identity, owner and lifecycle state stay fresh.
    Component(const Component& o) : Object(), enabled_(o.enabled_) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; ///< OnEnable ran and OnDisable has not
    bool destroyQueued_ = false;
    uint8_t listedPhases_ = 0; ///< the engine's phase lists that hold this component
    uint8_t absentPhases_ = 0; ///< per-frame hooks the type turned out not to have
    uint64_t order_ = 0;       ///< creation number: phases call components in this order
};

/// Implements `Clone` with the type's copy constructor.
#define RT_CLONEABLE(Type)                                                                                   \
    std::unique_ptr<::rt::Component> Clone() const override {                                                \
        return std::make_unique<Type>(*this);                                                                \
    }

} // namespace rt
