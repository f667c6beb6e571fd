#include "platform/assets/AssetStore.h"

#include <cstdio>
#include <memory>

namespace rt {

uint64_t AssetStore::LoadAsync(const std::string& id, std::function<void(TemplatePtr)> done) {
    uint64_t handle = ++next_;
    ++loadsStarted_;
    // The store lives as long as the engine, so the deferred call may hold on to it.
    engine_.CallNextFrame([this, id, handle, done = std::move(done)] {
        TemplatePtr tpl;
        try {
            tpl = engine_.Get<ContentStore>().LoadTemplate(id);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lassoland: asset '%s' cannot be loaded: %s\n", id.c_str(), e.what());
        }
        if (tpl) held_[handle] = tpl;
        if (done) done(tpl);
    });
    return handle;
}

void AssetStore::Release(uint64_t handle) {
    if (held_.erase(handle)) ++releases_;
}

} // namespace rt
