/*
 * Keeps each object's effective active state and decides when its components receive Awake,
 * OnEnable and OnDisable. An active-flag change first refreshes the stored state down the
 * hierarchy, then a second walk runs the callbacks, so they see a settled tree. While the engine
 * has a build open, both activation and attachment leave callbacks to the build. Changes that can
 * affect which components are due to start bump the engine's shared startReadiness_ counter.
 */
#include "platform/runtime/GameObject.h"

#include "platform/runtime/Engine.h"

namespace rt {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    // Most objects carry a few components besides the transform: one allocation instead of three.
    components_.reserve(4);
    // The transform is an ordinary component owned by components_; transform_ is a plain pointer
    // that stays valid because moving the unique_ptr does not move the object.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    Attach(std::move(t));
}

GameObject::~GameObject() {
    MarkDestroyed();
}

// The parent's stored flag already covers all its ancestors, so one level up is enough. Parents
// must therefore be updated before their children, as the recursion does.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return; // the descendants already agree
    activeInHierarchy_ = now;
    ++engine_->startReadiness_;
    for (auto& c : components_)
        engine_->UpdatePhases(*c);
    for (Transform* child : transform_->children())
        child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (TransformWatcher* w = transform().watcher()) w->LayerChanged(transform());
}

// Switching an object beneath an inactive parent changes activeSelf_ but not the effective state,
// so was equals now and no callback runs.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was != now && engine_->buildDepth_ == 0) PropagateActive(now);
}

void GameObject::PropagateActive(bool becameActive) {
    if (!IsAlive()) return;
    if (becameActive) {
        engine_->Awaken(*this);
    } else {
        // The flag is cleared before the call, so a nested deactivation from inside OnDisable
        // cannot run it twice.
        for (auto& c : components_)
            if (c->enabledCalled_) c->enabledCalled_ = false, c->OnDisable();
    }
    // Children copied first: a callback may re-parent.
    std::vector<Transform*> kids = transform_->children();
    // A child whose own flag is off was inactive before and stays so; its whole subtree is
    // skipped.
    for (Transform* child : kids)
        if (child->gameObject().activeSelf_) child->gameObject().PropagateActive(becameActive);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    engine_->Register(c);
    // Added to a destroyed object: it is destroyed with it and never runs.
    if (!IsAlive()) c.MarkDestroyed();
    // Inside a content build the component wakes with the rest of the build, also on an older object.
    if (engine_->buildDepth_ > 0)
        engine_->NoteBuilt(*this);
    else if (activeInHierarchy() && IsAlive()) {
        // Set before Awake so that a SetEnabled call made inside it can already deliver OnEnable
        // or OnDisable.
        c.awoken_ = true;
        ++engine_->startReadiness_;
        c.Awake();
        // Awake may have disabled or destroyed the component or deactivated its object, and may
        // already have triggered OnEnable, so everything is checked again.
        if (c.enabled_ && c.IsAlive() && activeInHierarchy() && !c.enabledCalled_)
            c.enabledCalled_ = true, c.OnEnable();
    }
    return c;
}

// The flag is stored even when no callback can run yet. enabledCalled_ keeps OnEnable and
// OnDisable strictly paired.
void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    ++gameObject_->engine().startReadiness_;
    if (started_) gameObject_->engine().UpdatePhases(*this);
    if (!awoken_ || !IsAlive() || !gameObject_->activeInHierarchy()) return;
    if (value && !enabledCalled_)
        enabledCalled_ = true, OnEnable();
    else if (!value && enabledCalled_)
        enabledCalled_ = false, OnDisable();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && gameObject_->activeInHierarchy();
}

} // namespace rt
