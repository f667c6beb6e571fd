#include "platform/runtime/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/runtime/GamePause.h"

namespace rt {

namespace {
Engine* g_current = nullptr; // the engine made last; tests make their own
}

Engine::Engine(uint64_t seed) : random(seed), previous_(g_current), seed_(seed) {
    g_current = this;
}

Engine::~Engine() {
    Engine* outer = g_current;
    g_current = this; // teardown callbacks may ask for the current engine
    for (auto& slot : routines_)
        if (slot.handle) slot.handle.destroy();
    routines_.clear();
    for (auto& o : objects_)
        if (o->IsAlive() && !o->transform().parent()) Destroy(*o);
    FreeDestroyed();
    objects_.clear();
    prototypes_.clear();
    // Subsystems go last, newest first, so components never outlive the services they registered with.
    for (auto it = subsystemOrder_.rbegin(); it != subsystemOrder_.rend(); ++it)
        subsystems_.erase(*it);
    g_current = outer == this ? previous_ : outer;
}

Engine& Engine::Current() {
    assert(g_current && "no engine");
    return *g_current;
}
bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.scene_ = activeScene_;
    if (parent) o.transform().SetParent(parent, false);
    if (buildDepth_ > 0) NoteBuilt(o);
    return o;
}

void Engine::Register(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    pendingStart_.push_back(&c);
    ++startReadiness_;
}

void Engine::Awaken(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!o.IsAlive() || !o.activeInHierarchy()) return;
        if (!c.IsAlive()) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            ++startReadiness_;
            c.Awake();
        }
        if (c.enabled_ && c.IsAlive() && o.activeInHierarchy() && !c.enabledCalled_) {
            c.enabledCalled_ = true;
            c.OnEnable();
        }
    }
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::NoteBuilt(GameObject& o) {
    if (o.inBuild_) return;
    o.inBuild_ = true;
    built_.push_back(&o);
}

void Engine::EndBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> made;
    made.swap(built_);
    for (GameObject* o : made)
        o->inBuild_ = false;
    for (GameObject* o : made)
        if (o->IsAlive() && o->activeInHierarchy()) Awaken(*o);
}

void Engine::MarkDestroyedTree(GameObject& o) {
    for (Transform* child : o.transform().children())
        if (child->gameObject().IsAlive()) MarkDestroyedTree(child->gameObject());
    for (auto& c : o.components_) {
        c->MarkDestroyed();
        UpdatePhases(*c);
    }
    o.MarkDestroyed();
}

void Engine::Destroy(GameObject& object) {
    if (!object.IsAlive() || object.destroyQueued_) return;
    object.destroyQueued_ = true;
    ++destroyMarks_;
    MarkDestroyedTree(object);
    destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (&component == &component.gameObject().transform()) {
        Destroy(component.gameObject());
        return;
    }
    if (!component.IsAlive() || component.destroyQueued_) return;
    component.destroyQueued_ = true;
    ++destroyMarks_;
    component.MarkDestroyed();
    UpdatePhases(component);
    componentDestroyQueue_.push_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().survives_ = true;
    object.transform().root().gameObject().scene_ = -1;
}

void Engine::KeepAsPrototype(GameObject& root) {
    assert(!root.transform().parent());
    std::vector<const GameObject*> tree;
    auto collect = [&tree](auto&& self, const GameObject& o) -> void {
        assert(std::none_of(o.components_.begin(), o.components_.end(), [](auto& c) { return c->awoken_; }));
        tree.push_back(&o);
        for (const Transform* child : o.transform().children())
            self(self, child->gameObject());
    };
    collect(collect, root);
    std::sort(tree.begin(), tree.end());
    auto in = [&tree](const GameObject* o) { return std::binary_search(tree.begin(), tree.end(), o); };
    std::erase_if(components_, [&in](const Component* c) { return in(c->gameObject_); });
    std::erase_if(pendingStart_, [&in](const Component* c) { return in(c->gameObject_); });
    std::erase_if(built_, [&in](GameObject* o) {
        if (!in(o)) return false;
        o->inBuild_ = false;
        return true;
    });
    auto kept =
        std::stable_partition(objects_.begin(), objects_.end(), [&in](auto& o) { return !in(o.get()); });
    std::move(kept, objects_.end(), std::back_inserter(prototypes_));
    objects_.erase(kept, objects_.end());
}

void Engine::CallDisableAndDestroy(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
}

void Engine::FreeDestroyed() {
    // OnDestroy may destroy more; loop until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps)
            CallDisableAndDestroy(*c);
        for (Component* c : comps) {
            auto& list = c->gameObject_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it == list.end()) continue;
            std::erase(components_, c);
            std::erase(pendingStart_, c);
            list.erase(it);
        }

        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        std::vector<GameObject*> tree;
        // Each object once, even when it was destroyed on its own before its parent was.
        auto collect = [&tree](auto&& self, GameObject& o) -> void {
            if (o.tornDown_) return;
            o.tornDown_ = true;
            tree.push_back(&o);
            for (Transform* child : o.transform().children())
                self(self, child->gameObject());
        };
        for (GameObject* r : roots)
            collect(collect, *r);
        for (GameObject* o : tree)
            for (size_t i = 0; i < o->components_.size(); ++i) // a callback may add components
                CallDisableAndDestroy(*o->components_[i]);
        for (GameObject* r : roots)
            r->transform().DetachFromParent();
        // Free only what was torn down here: objects destroyed by these callbacks get their own turn.
        std::erase_if(components_, [](Component* c) { return !c->IsAlive() && c->gameObject_->tornDown_; });
        std::erase_if(pendingStart_, [](Component* c) { return !c->IsAlive(); });
        std::erase_if(built_, [](GameObject* o) { return !o->IsAlive(); });
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->tornDown_; });
    }
}

GameObject& Engine::CloneTree(const GameObject& original, Transform* parent, CloneMap& map,
                              std::vector<GameObject*>& made, bool active) {
    // The children as they are now: the copy itself may be going under the original, where it is added
    // after them.
    const int kids = original.transform().childCount();
    GameObject& copy = CreateObject(original.name(), parent);
    made.push_back(&copy);
    copy.layer_ = original.layer_;
    copy.activeSelf_ = active;
    copy.RefreshActiveInHierarchy();
    map.pairs.emplace_back(&original, &copy);
    map.pairs.emplace_back(&original.transform(), &copy.transform());
    const Transform& ot = original.transform();
    if (parent) {
        copy.transform().SetLocalPosition(ot.localPosition());
        copy.transform().SetLocalRotation(ot.localRotation());
    } else {
        copy.transform().SetPosition(ot.position());
        copy.transform().SetRotation(ot.rotation());
    }
    copy.transform().SetLocalScale(ot.localScale());
    for (const auto& c : original.components_) {
        if (c.get() == &ot || !c->IsAlive()) continue;
        if (auto dup = c->Clone()) {
            Component& added = copy.Attach(std::move(dup));
            map.pairs.emplace_back(c.get(), &added);
        }
    }
    for (int i = 0; i < kids; ++i)
        if (const GameObject& child = original.transform().GetChild(i)->gameObject(); child.IsAlive())
            CloneTree(child, &copy.transform(), map, made, child.activeSelf_);
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
    return Copy(original, parent, original.activeSelf_);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool active) {
    return Copy(original, parent, active);
}

GameObject& Engine::Copy(const GameObject& original, Transform* parent, bool active) {
    BeginBuild();
    CloneMap map;
    std::vector<GameObject*> made;
    map.pairs.reserve(32);
    made.reserve(8);
    GameObject& root = CloneTree(original, parent, map, made, active);
    map.Seal();
    for (GameObject* o : made)
        for (auto& c : o->components_)
            c->RemapReferences(map);
    EndBuild();
    return root;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Engine::FindByPath(const std::string& path) const {
    std::string_view rest(path);
    if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    for (const auto& o : objects_)
        if (o->IsAlive() && !o->transform().parent() && o->name() == first) {
            Transform* found = o->transform().FindPath(rest);
            return found ? &found->gameObject() : nullptr;
        }
    return nullptr;
}

// ---------------------------------------------------------------- frame

void Engine::UpdatePhases(Component& c) {
    bool runs = c.started_ && c.enabled_ && c.IsAlive() && c.gameObject_->activeInHierarchy_;
    uint8_t wanted = runs ? uint8_t(~c.absentPhases_ &
                                    (Component::kFixedUpdate | Component::kUpdate | Component::kLateUpdate))
                          : uint8_t(0);
    uint8_t change = wanted ^ c.listedPhases_;
    if (!change) return;
    auto apply = [&](Component::Phase phase, PhaseList& list) {
        if (!(change & phase)) return;
        if (wanted & phase)
            list.Insert(c.order_, &c);
        else
            list.Remove(c.order_);
    };
    apply(Component::kFixedUpdate, fixedUpdates_);
    apply(Component::kUpdate, updates_);
    apply(Component::kLateUpdate, lateUpdates_);
    c.listedPhases_ = wanted;
}

void Engine::RunStarts() {
    // Nothing waiting became ready since the last look: none of them starts.
    if (pendingStart_.empty() || startsLookedAt_ == startReadiness_) return;
    startsLookedAt_ = startReadiness_;
    // Start may add components: they start next frame.
    std::vector<Component*> batch;
    batch.swap(startBatch_);
    batch.assign(pendingStart_.begin(), pendingStart_.end());
    for (Component* c : batch) {
        if (!c->IsAlive() || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        UpdatePhases(*c);
        c->Start();
    }
    startBatch_.swap(batch);
    std::erase_if(pendingStart_, [](Component* c) { return !c->IsAlive() || c->started_; });
}

void Engine::RunFixedStep() {
    float saved = time.deltaTime;
    time.deltaTime = TimeState::kFixedDeltaTime;
    fixedUpdates_.Run([this](Component& c) {
        c.FixedUpdate();
        if (c.absentPhases_ & Component::kFixedUpdate) UpdatePhases(c);
    });
    hooks.physicsStep();
    time.deltaTime = saved;
}

void Engine::RunRoutines() {
    if (!nextFrame_.empty()) {
        std::vector<std::pair<long long, std::function<void()>>> due;
        for (auto it = nextFrame_.begin(); it != nextFrame_.end();) {
            if (it->first < framesBegun_) {
                due.push_back(std::move(*it));
                it = nextFrame_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [frame, fn] : due)
            fn();
    }
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.handle) continue;
        if (!slot.host->object) {
            slot.handle.destroy();
            slot.handle = {};
            continue;
        }
        auto& p = slot.handle.promise();
        // Every wait, even of zero seconds, lasts into a later frame than the one it began in.
        bool ready = time.frameCount >= p.resumeFrame &&
                     (p.kind == Routine::promise_type::WaitKind::Frame || time.time + 1e-6 >= p.resumeTime);
        if (!ready) continue;
        Routine::Handle h = slot.handle;
        h.resume();
        // The slot may have moved if the routine started another one.
        if (h.done()) {
            std::exception_ptr error = h.promise().error;
            h.destroy();
            routines_[i].handle = {};
            if (error) {
                std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
                std::rethrow_exception(error);
            }
        }
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

void Engine::StartRoutine(Component& host, Routine routine) {
    if (!routine.valid() || !host.IsAlive()) return;
    Routine::Handle h = routine.Release();
    h.resume();
    if (h.done()) {
        std::exception_ptr error = h.promise().error;
        h.destroy();
        if (error) std::rethrow_exception(error);
        return;
    }
    if (!host.IsAlive()) {
        h.destroy();
        return;
    }
    routines_.push_back({host.Token(), h});
}

void StartCoroutine(Component& host, Routine routine) {
    host.gameObject().engine().StartRoutine(host, std::move(routine));
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    kind = WaitKind::Frame;
    resumeFrame = Engine::Current().time.frameCount + 1;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Seconds s) {
    kind = WaitKind::Time;
    resumeFrame = Engine::Current().time.frameCount + 1;
    resumeTime = Engine::Current().time.time + double(s.seconds);
    return {};
}

// One frame, in this order (a paused frame, see GamePause, only renders and ends: steps 9 and 10):
//  1. time: deltaTime is the real frame time clamped to 0.1 s; time advances.
//  2. Start of every component enabled since and not yet started, in creation order.
//  3. fixed steps of 0.02 s, as many as the accumulated time allows (at most 5): each runs FixedUpdate of the
//     running components (deltaTime reads 0.02), then hooks.physicsStep (the physics world's step and its
//     trigger and collision events).
//  4. hooks.input.
//  5. Update of the running components.
//  6. callbacks queued for the next frame, then routines whose wait has ended, in start order.
//  7. hooks.tweens (the tween runner), then hooks.animators (the animator runner).
//  8. LateUpdate of the running components.
//  9. hooks.render (not headless).
// 10. end of frame: destroyed objects are freed after OnDisable and OnDestroy; a requested scene load builds
//     the new scene, whose Starts run at step 2 of the next frame.
// "Running" means started, enabled, alive and active in the hierarchy; the phases call them in creation order
// from lists the engine keeps as those states change. Each hook calls its callbacks in the order they were
// added.
void Engine::Frame(float realDeltaSeconds) {
    // The current engine is restored however the frame ends (a content error may escape it).
    struct CurrentScope {
        Engine* saved;
        explicit CurrentScope(Engine* e) : saved(g_current) { g_current = e; }
        ~CurrentScope() { g_current = saved; }
    } scope(this);
    ++framesBegun_;
    // A paused frame only draws and ends: time, physics and the game's own work wait for the resume.
    if (const GamePause* pause = Find<GamePause>(); pause && pause->paused()) {
        time.deltaTime = time.unscaledDeltaTime = 0;
        hooks.render();
        EndOfFrame();
        return;
    }
    // 1. time
    float dt = std::clamp(realDeltaSeconds, 0.0f, TimeState::kMaxDeltaTime);
    time.deltaTime = time.unscaledDeltaTime = dt;
    time.time += dt;
    // 2. Start of everything enabled since
    RunStarts();
    // 3. fixed physics steps
    fixedAccumulator_ += dt;
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= TimeState::kFixedDeltaTime &&
           steps < TimeState::kMaxPhysicsStepsPerFrame) {
        RunFixedStep();
        fixedAccumulator_ -= TimeState::kFixedDeltaTime;
        ++steps;
    }
    if (fixedAccumulator_ > TimeState::kFixedDeltaTime)
        fixedAccumulator_ = 0; // too far behind: drop the rest
    // 4. input
    hooks.input();
    // 5. Update
    updates_.Run([this](Component& c) {
        c.Update();
        if (c.absentPhases_ & Component::kUpdate) UpdatePhases(c);
    });
    // 6. routines
    RunRoutines();
    // 7. tweens, animators
    hooks.tweens();
    hooks.animators();
    // 8. LateUpdate
    lateUpdates_.Run([this](Component& c) {
        c.LateUpdate();
        if (c.absentPhases_ & Component::kLateUpdate) UpdatePhases(c);
    });
    // 9. render
    hooks.render();
    // 10. end of frame
    EndOfFrame();
    ++time.frameCount;
}

void Engine::DebugLog(const std::string& line) {
    // Kept for tests and reports; a long game must not grow it without bound.
    if (debugLines_.size() < 1000) debugLines_.push_back(line);
    const char* env = std::getenv("LASSOLAND_DEBUG");
    if (env && *env && *env != '0') std::fprintf(stderr, "%s\n", line.c_str());
}

void Engine::EndOfFrame() {
    FreeDestroyed();
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
}

void Engine::LoadSceneNow(int index) {
    for (const auto& o : objects_)
        if (o->IsAlive() && !o->transform().parent() && !o->survives_) Destroy(*o);
    FreeDestroyed();
    activeScene_ = index;
    ++sceneLoads_;
    if (!sceneBuilder_) return;
    BeginBuild();
    try {
        sceneBuilder_(*this, index);
    } catch (...) {
        EndBuild();
        throw;
    }
    EndBuild();
}

} // namespace rt
