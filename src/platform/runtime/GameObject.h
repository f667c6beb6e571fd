#pragma once
// A scene object: a name, a layer, an active flag, a transform and an ordered list of components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/TypeSieve.h"

namespace rt {

class Engine;

class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Physics layer 0–31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs OnEnable (and Awake the first time) of the components that become active; deactivating
    /// runs OnDisable.
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }
    /// Build index of the scene the object belongs to (−1 once it survives scene loads).
    int scene() const { return scene_; }
    bool survivesSceneLoads() const { return survives_; }

    /// Adds a component; outside a content build it is awoken (and enabled) at once.
    template <class T, class... A> T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    /// Adds an already constructed component (content loaders and copies).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth first from this object; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        TypeSieve<T> sieve;
        CollectInChildren(out, includeInactive, sieve);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    explicit GameObject(Engine& engine, std::string name);
    ~GameObject() override;

private:
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, TypeSieve<T>& sieve) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (c->IsAlive())
                if (T* t = sieve(c.get())) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().CollectInChildren(out, includeInactive, sieve);
    }

    friend class Engine;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool becameActive);
    /// Recomputes the kept `activeInHierarchy` of this object and its descendants after its own flag or its
    /// parent changed, and tells the engine which of their components now run.
    void RefreshActiveInHierarchy();

    Engine* engine_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; ///< activeSelf of this object and all its ancestors, kept up to date
    int scene_ = -1;
    bool survives_ = false;
    bool destroyQueued_ = false;
    bool inBuild_ = false;  ///< listed to be awoken when the open build closes
    bool tornDown_ = false; ///< OnDisable / OnDestroy done; freed at the end of this teardown pass
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    gameObject_->GetComponentsInChildren<T>(out, includeInactive);
    return out;
}
inline Transform& Component::transform() const {
    return gameObject_->transform();
}

} // namespace rt
