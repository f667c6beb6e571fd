#pragma once
// Resumable routines on C++20 coroutines: `co_await NextFrame{}` or `co_await Seconds{t}` (game time).
// A routine is hosted by a component and stops for good when its host is destroyed.

#include <exception>
#include <utility>

#include "platform/runtime/Coroutine.h"

namespace rt {

class Component;

/// Resume in the next frame.
struct NextFrame {};
/// Resume once this many seconds of game time have passed.
struct Seconds {
    float seconds = 0;
};

class Routine {
public:
    struct promise_type {
        enum class WaitKind { None, Frame, Time } kind = WaitKind::None;
        long long resumeFrame = 0;
        double resumeTime = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        /// An exception inside the routine ends it and is raised again to whoever resumed it.
        std::exception_ptr error;
        void unhandled_exception() { error = std::current_exception(); }

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(Seconds s);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) Reset(), handle_ = std::exchange(o.handle_, {});
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return bool(handle_); }
    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy(), handle_ = {};
    }
    Handle handle_{};
};

/// Starts `routine` on `host`: it runs at once up to its first wait, then resumes in the frame loop.
void StartCoroutine(Component& host, Routine routine);

} // namespace rt
