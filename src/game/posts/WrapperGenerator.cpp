#include "game/posts/WrapperGenerator.h"

#include <string>

#include "game/core/SaveSystem.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"

namespace Orvo::Entity::Managers {

namespace {
constexpr size_t kSpecialOrders = 8;
}

void WrapperGenerator::Start() {
    GenerateWrappers();
}

WrapperOrderPtr WrapperGenerator::ChooseOrder(int level, float r) const {
    // Levels 1 and 2 of every block of six (as shown to the player) use the regular list; 3 to 6 a random one
    // of a fixed pair of special layouts.
    int k = ((level + 1) % 6 + 6) % 6;
    if (k == 1 || k == 2) {
        if (wrapperOrders.empty()) return nullptr;
        int n = int(wrapperOrders.size());
        return wrapperOrders[size_t((level % n + n) % n)];
    }
    if (specilaWrapperOrders.size() < kSpecialOrders) return nullptr;
    size_t low = k == 0 ? 3 : size_t(k - 3);
    return specilaWrapperOrders[r < 0.5f ? low : low + 4];
}

void WrapperGenerator::GenerateWrappers() {
    int level = Save::SaveSystem::Level();
    int k = ((level + 1) % 6 + 6) % 6;
    // Only the special rows draw, so the random sequence of the regular levels stays untouched.
    float r = (k == 1 || k == 2) ? 0.0f : rt::Random::Value();
    WrapperOrderPtr layout = ChooseOrder(level, r);
    if (!layout) return;
    std::vector<rt::Vec3> positions = layout->GetOrder(transform().position(), xMinMax, zMinMax);
    for (size_t i = 0; i < positions.size(); ++i) {
        DefaultRopeWrapper* post = InstantiateWrapper();
        if (!post) break;
        post->transform().SetPosition(positions[i]);
        post->gameObject().SetName(std::to_string(i));
    }
    OnWrappersGenerated.Raise(layout);
}

DefaultRopeWrapper* WrapperGenerator::InstantiateWrapper() {
    if (!defaultRopeWrapper) return nullptr;
    // A copy of the template's prototype, which the content store keeps from the level's first build on.
    return rt::Content::Instantiate(defaultRopeWrapper, &transform()).GetComponent<DefaultRopeWrapper>();
}

RT_REGISTER_COMPONENT(WrapperGenerator, [](rt::ContentReader& r, WrapperGenerator& c) {
    r.Template("defaultRopeWrapper", c.defaultRopeWrapper);
    r.Assets("wrapperOrders", c.wrapperOrders);
    r.Assets("specilaWrapperOrders", c.specilaWrapperOrders);
    r.Field("xMinMax", c.xMinMax);
    r.Field("zMinMax", c.zMinMax);
    if (!c.defaultRopeWrapper) r.Fail("defaultRopeWrapper: a post template is required");
    if (c.wrapperOrders.empty()) r.Fail("wrapperOrders: at least one regular layout is required");
    if (c.specilaWrapperOrders.size() < kSpecialOrders)
        r.Fail("specilaWrapperOrders: eight special layouts are required, found " +
               std::to_string(c.specilaWrapperOrders.size()));
});

} // namespace Orvo::Entity::Managers
