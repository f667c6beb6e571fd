#pragma once
// The one registered component of a type. The first of its kind to wake registers itself; what a later one
// does is the type's policy. Until one registers (or after it is destroyed), the first active one in the
// loaded scenes stands in.
//
//   class RaceManager : public rt::Component, public Core::SingleInstance<RaceManager,
//   Core::DestroyDuplicate> {
//       void Awake() override { Register(*this); ... }
//   };
//   if (RaceManager* race = RaceManager::Instance()) ...

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"

namespace Orvo::Core {

/// A later one is neither registered nor destroyed.
struct KeepDuplicate {
    static bool OnDuplicate(rt::Component&) { return true; }
};

/// A later one destroys its object; the rest of its Awake still runs.
struct DestroyDuplicate {
    static bool OnDuplicate(rt::Component& c) {
        c.gameObject().engine().Destroy(c.gameObject());
        return true;
    }
};

/// A later one destroys its object and stops its Awake there.
struct DestroyDuplicateAndStop {
    static bool OnDuplicate(rt::Component& c) {
        c.gameObject().engine().Destroy(c.gameObject());
        return false;
    }
};

template <class T, class Policy> class SingleInstance {
public:
    /// The registered one; when absent, the first active one found in the loaded scenes (possibly none).
    static T* Instance() {
        if (!instance_ && rt::Engine::HasCurrent()) instance_ = rt::Engine::Current().FindObjectOfType<T>();
        return instance_.Get();
    }

protected:
    /// Called first in T's Awake: registers `self` when none is registered, else applies the policy.
    /// False when the rest of Awake must not run.
    static bool Register(T& self) {
        if (!instance_) {
            instance_ = &self;
            return true;
        }
        if (instance_.Get() == &self) return true;
        return Policy::OnDuplicate(self);
    }

private:
    static inline rt::Ref<T> instance_;
};

} // namespace Orvo::Core
