#pragma once
// The addressable asset store: templates loaded by string id, asynchronously (a load always completes on a
// later frame, never inside the request), and released by handle.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/assets/Content.h"

namespace rt {

class AssetStore : public Subsystem {
public:
    explicit AssetStore(Engine& engine) : engine_(engine) {}

    /// Starts loading the template `id` (content/templates/<id>.json); `done` runs on a later frame with the
    /// template, or with null after one error line on stderr naming the id and the file. Returns the load
    /// handle.
    uint64_t LoadAsync(const std::string& id, std::function<void(TemplatePtr)> done);
    /// Releases a load handle; unknown or zero handles are ignored.
    void Release(uint64_t handle);

    int LoadsStarted() const { return loadsStarted_; }
    int Releases() const { return releases_; }
    bool IsHeld(uint64_t handle) const { return held_.count(handle) != 0; }

private:
    Engine& engine_;
    std::map<uint64_t, TemplatePtr> held_;
    uint64_t next_ = 0;
    int loadsStarted_ = 0;
    int releases_ = 0;
};

} // namespace rt
