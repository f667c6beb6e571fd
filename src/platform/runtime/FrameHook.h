#pragma once
// One place of the frame where the platform plugs in work: an ordered list of callbacks, each kept alive by
// the handle its adder holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class FrameHook {
    struct Entry {
        uint64_t id;
        /// Null once removed; the slot is dropped after the running call. Shared so a callback that removes
        /// itself, or adds to the list and moves the slots, finishes running on a live function.
        std::shared_ptr<std::function<void()>> fn;
    };
    struct List {
        std::vector<Entry> entries;
        uint64_t nextId = 1;
        int running = 0;
        bool holes = false;
    };

public:
    /// Keeps one callback in its hook; resetting or destroying it takes the callback out, also while the
    /// hook is running. The hook may go first: the handle then does nothing.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& o) noexcept : list_(std::move(o.list_)), id_(o.id_) { o.id_ = 0; }
        Handle& operator=(Handle&& o) noexcept {
            if (this != &o) {
                Reset();
                list_ = std::move(o.list_);
                id_ = o.id_;
                o.id_ = 0;
            }
            return *this;
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { Reset(); }

        void Reset() {
            if (auto list = list_.lock()) Remove(*list, id_);
            list_.reset();
            id_ = 0;
        }
        explicit operator bool() const { return !list_.expired() && id_ != 0; }

    private:
        friend class FrameHook;
        Handle(std::weak_ptr<List> list, uint64_t id) : list_(std::move(list)), id_(id) {}
        std::weak_ptr<List> list_;
        uint64_t id_ = 0;
    };

    FrameHook() : list_(std::make_shared<List>()) {}
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

    /// Appends `fn`: it runs after every callback added before it, for as long as the handle lives.
    [[nodiscard]] Handle Add(std::function<void()> fn) {
        uint64_t id = list_->nextId++;
        list_->entries.push_back({id, std::make_shared<std::function<void()>>(std::move(fn))});
        return Handle(list_, id);
    }
    /// Takes every callback out (their handles then do nothing).
    void Clear() {
        for (Entry& e : list_->entries)
            e.fn.reset();
        list_->holes = true;
        if (list_->running == 0) Compact(*list_);
    }
    bool empty() const {
        for (const Entry& e : list_->entries)
            if (e.fn) return false;
        return true;
    }

    /// Calls the callbacks in order. One added meanwhile first runs next time; one removed meanwhile is not
    /// called.
    void operator()() {
        std::shared_ptr<List> list = list_;
        size_t n = list->entries.size();
        ++list->running;
        struct Done {
            List& l;
            ~Done() {
                if (--l.running == 0 && l.holes) Compact(l);
            }
        } done{*list};
        for (size_t i = 0; i < n; ++i)
            if (std::shared_ptr<std::function<void()>> fn = list->entries[i].fn) (*fn)();
    }

private:
    static void Remove(List& list, uint64_t id) {
        for (Entry& e : list.entries)
            if (e.id == id) {
                e.fn.reset();
                list.holes = true;
            }
        if (list.running == 0) Compact(list);
    }
    static void Compact(List& list) {
        std::erase_if(list.entries, [](const Entry& e) { return !e.fn; });
        list.holes = false;
    }
    std::shared_ptr<List> list_;
};

} // namespace rt
