#pragma once
// The components one phase of the frame (FixedUpdate, Update or LateUpdate) calls: those started, enabled,
// alive and active in the hierarchy whose type has that hook, in creation order. The engine keeps it up to
// date when any of that changes, so a frame walks only what runs.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rt {

class Component;

class PhaseList {
public:
    /// Adds `c`, created `order`-th. Inserted while the phase runs: it is called in this pass if it comes
    /// after the component being called, as a walk over all components in creation order would.
    void Insert(uint64_t order, Component* c) {
        auto it = Find(order);
        size_t at = size_t(it - entries_.begin());
        if (it != entries_.end() && it->order == order) {
            it->component = c;
            return;
        }
        entries_.insert(it, {order, c});
        if (cursor_ != kIdle && at <= cursor_) ++cursor_;
    }
    /// Takes `c` out; while the phase runs, its slot stays (empty) until the pass ends.
    void Remove(uint64_t order) {
        auto it = Find(order);
        if (it == entries_.end() || it->order != order) return;
        it->component = nullptr;
        holes_ = true;
        if (cursor_ == kIdle) Compact();
    }

    /// Calls `fn(Component&)` for each listed component in creation order.
    template <class F> void Run(F&& fn) {
        struct Done {
            PhaseList& l;
            ~Done() {
                l.cursor_ = kIdle;
                if (l.holes_) l.Compact();
            }
        } done{*this};
        for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
            if (Component* c = entries_[cursor_].component) fn(*c);
    }

    size_t size() const {
        return size_t(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.component; }));
    }

private:
    struct Entry {
        uint64_t order;
        Component* component;
    };
    static constexpr size_t kIdle = ~size_t(0);

    std::vector<Entry>::iterator Find(uint64_t order) {
        return std::lower_bound(entries_.begin(), entries_.end(), order,
                                [](const Entry& e, uint64_t o) { return e.order < o; });
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.component; });
        holes_ = false;
    }

    std::vector<Entry> entries_;
    size_t cursor_ = kIdle;
    bool holes_ = false;
};

} // namespace rt
