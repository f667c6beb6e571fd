/*
 * Keeps the engine's lists of renderers, cameras and lights as plain pointers it does not own.
 * Renderers carry their list index for quick removal, while cameras and lights are searched for
 * linearly and erased in order, which keeps the first one enabled as the main one.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace rt {

void RenderWorld::Add(Renderer& r) {
    if (r.slot.index >= 0) return;
    r.slot.index = int(renderers_.size());
    renderers_.push_back(&r);
}

// Swap with the last entry: O(1), and the order of renderers does not matter (the back end sorts).
void RenderWorld::Remove(Renderer& r) {
    int i = r.slot.index;
    if (i < 0 || i >= int(renderers_.size()) || renderers_[size_t(i)] != &r) return;
    renderers_[size_t(i)] = renderers_.back();
    // Must come before the reset below: when r is itself the last entry, this writes to r's own
    // slot.
    renderers_[size_t(i)]->slot.index = i;
    renderers_.pop_back();
    r.slot.index = -1;
}

void RenderWorld::Add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderWorld::Remove(Camera& c) {
    std::erase(cameras_, &c);
}
void RenderWorld::Add(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderWorld::Remove(Light& l) {
    std::erase(lights_, &l);
}

} // namespace rt
