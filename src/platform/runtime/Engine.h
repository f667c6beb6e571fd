#pragma once
// The run time's world: every scene object, the frame loop and its fixed order, scene loading by build index,
// routines, time and the random source. One engine is current at a time (the app's, or a test's).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/FrameHook.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PhaseList.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

namespace rt {

/// Maps originals to copies while a live hierarchy is copied.
struct CloneMap {
    /// Sorted by original once the copy is made (see Seal), so a large hierarchy's look-ups stay cheap.
    std::vector<std::pair<const Object*, Object*>> pairs;
    /// The copy of `original`, or `original` itself when it lies outside the copied hierarchy.
    template <class T> T* Map(T* original) const {
        if (!original) return nullptr;
        const Object* key = original;
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const auto& p, const Object* k) { return std::less<>()(p.first, k); });
        if (it != pairs.end() && it->first == key) return static_cast<T*>(it->second);
        return original;
    }
    template <class T> Ref<T> Map(const Ref<T>& original) const { return Ref<T>(Map(original.Get())); }
    /// Sorts the pairs for Map; called once every copy is made, before references are remapped.
    void Seal() {
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    }
};

/// Work the platform plugs into fixed places of the frame (see `Engine::Frame` for the whole order). Each
/// place holds any number of callbacks, called in the order they were added.
struct FrameHooks {
    FrameHook physicsStep; ///< after the FixedUpdates of one step
    FrameHook input;       ///< before Update
    FrameHook tweens;      ///< after routines
    FrameHook animators;   ///< after tweens
    FrameHook render;      ///< after LateUpdate (not headless)
};

/// A per-engine service of the platform (physics world, tween runner, renderer's scene…), made on first use
/// by `Engine::Get<T>()`. T needs a constructor taking `Engine&`.
class Subsystem {
public:
    virtual ~Subsystem() = default;
};

/// App-level settings the game may set.
struct ApplicationSettings {
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int garbageCollections = 0; ///< full collections requested (no collector here; counted)
};

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine made last and not yet gone.
    static Engine& Current();
    /// The seed the engine's random source started from.
    uint64_t seed() const { return seed_; }
    static bool HasCurrent();

    // ---- objects
    /// A new root object (or a child of `parent`), active, in the active scene.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks the object and its descendants destroyed at once; they are freed at the end of the frame after
    /// OnDisable and OnDestroy.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Grows with every Destroy that marks something: whoever keeps results that depend on live objects
    /// can tell when one may have gone.
    uint64_t destroyMarks() const { return destroyMarks_; }
    /// Copies a live hierarchy with its components; references inside it point at the copy.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// The same with the copy's root active or inactive as `active` says, whatever the original's is: an
    /// inactive original, never awoken, can be the prototype of awake copies.
    GameObject& Instantiate(const GameObject& original, Transform* parent, bool active);
    /// Keeps a root object through scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// Takes a root hierarchy made in the open build, none of it awoken, out of the scene for good: it is
    /// never awoken, started, found or destroyed by a scene load, and serves only as the original of copies
    /// (Instantiate) until the engine ends.
    void KeepAsPrototype(GameObject& root);

    /// While a content build is open, new components are not awoken; closing the outermost build awakes and
    /// enables everything it made, object by object in creation order.
    void BeginBuild();
    void EndBuild();

    template <class T> T* FindObjectOfType() const {
        TypeSieve<T> sieve;
        for (Component* c : components_)
            if (c->IsAlive() && c->gameObject().activeInHierarchy())
                if (T* t = sieve(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        TypeSieve<T> sieve;
        for (Component* c : components_)
            if (c->IsAlive() && c->gameObject().activeInHierarchy())
                if (T* t = sieve(c)) out.push_back(t);
        return out;
    }
    /// Live root objects in creation order.
    std::vector<GameObject*> RootObjects() const;
    /// A live object by path from the root, "/Canvas/StartPanel" or "Canvas/StartPanel"; null when absent.
    GameObject* FindByPath(const std::string& path) const;
    size_t ObjectCount() const { return objects_.size(); }

    // ---- frame
    /// One frame of the loop, in its fixed order; `realDeltaSeconds` is clamped to 0.1 s.
    void Frame(float realDeltaSeconds);
    FrameHooks hooks;
    TimeState time;
    RandomSource random;
    ApplicationSettings application;

    // ---- scenes
    /// Builds scene `index` into the engine; throws on a content error.
    using SceneBuilder = std::function<void(Engine&, int index)>;
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    /// Loads `index` in place of all loaded scenes at the end of this frame.
    void LoadScene(int index) { pendingScene_ = index; }
    /// Loads at once (app start, tests).
    void LoadSceneNow(int index);
    int activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }
    int sceneLoads() const { return sceneLoads_; }

    // ---- subsystems
    /// The engine's instance of T, made on first use; it lives as long as the engine.
    template <class T> T& Get() {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        if (it != subsystems_.end()) return static_cast<T&>(*it->second);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        subsystemOrder_.push_back(std::type_index(typeid(T)));
        subsystems_.emplace(std::type_index(typeid(T)), std::move(made));
        return ref;
    }
    /// The engine's instance of T, or null when none was made.
    template <class T> T* Find() const {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // ---- diagnostics
    /// A debug-level log line: counted, and printed to stderr when LASSOLAND_DEBUG is set.
    void DebugLog(const std::string& line);
    const std::vector<std::string>& debugLines() const { return debugLines_; }

    // ---- routines
    void StartRoutine(Component& host, Routine routine);
    /// Runs `fn` once in a later frame, with the routines (for services that answer asynchronously).
    void CallNextFrame(std::function<void()> fn) { nextFrame_.push_back({framesBegun_, std::move(fn)}); }
    size_t RunningRoutines() const { return routines_.size(); }

    /// Ends the frame's bookkeeping now: frees destroyed objects and performs a requested scene load.
    void EndOfFrame();

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    struct RoutineSlot {
        std::shared_ptr<LifeToken> host;
        Routine::Handle handle;
    };

    void Register(Component& c);
    /// Puts `c` in, or takes it out of, the phase lists after its started, enabled, alive or active state
    /// changed, or after a call showed that its type lacks a hook.
    void UpdatePhases(Component& c);
    void Awaken(GameObject& object);
    void MarkDestroyedTree(GameObject& object);
    void RunStarts();
    void RunFixedStep();
    void RunRoutines();
    void FreeDestroyed();
    void CallDisableAndDestroy(Component& c);
    GameObject& CloneTree(const GameObject& original, Transform* parent, CloneMap& map,
                          std::vector<GameObject*>& made, bool active);
    GameObject& Copy(const GameObject& original, Transform* parent, bool active);

    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<std::type_index> subsystemOrder_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> prototypes_; ///< see KeepAsPrototype
    std::vector<Component*> components_;                  ///< creation order
    PhaseList fixedUpdates_, updates_, lateUpdates_;
    uint64_t nextOrder_ = 0;
    std::vector<Component*> pendingStart_;
    /// Grows whenever a component waiting to start may have become ready: it was added, awoken, enabled,
    /// or its object's activity changed. RunStarts looks through the waiting ones only when it grew.
    uint64_t startReadiness_ = 0;
    uint64_t startsLookedAt_ = ~0ull;
    std::vector<Component*> startBatch_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> built_; ///< made, or given components, during the open build
    void NoteBuilt(GameObject& o);
    std::vector<RoutineSlot> routines_;
    std::vector<std::string> debugLines_;
    std::vector<std::pair<long long, std::function<void()>>> nextFrame_;
    /// Frame calls begun so far: a call queued between frames is due in the next one.
    long long framesBegun_ = 0;
    int buildDepth_ = 0;
    double fixedAccumulator_ = 0;
    SceneBuilder sceneBuilder_;
    int pendingScene_ = -1;
    int activeScene_ = -1;
    int sceneLoads_ = 0;
    Engine* previous_ = nullptr;
    uint64_t seed_ = 1;
    uint64_t destroyMarks_ = 0;
};

} // namespace rt
