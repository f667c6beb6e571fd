/*
 * Tops a scene up to a wanted number of posts by counting the wrappers present and instantiating
 * the generator's template for the shortfall.
 */
#include "LevelPosts.h"

#include <cmath>

#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/WrapperGenerator.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Engine.h"

namespace testkit {

int PostCount(rt::Engine& engine) {
    return int(engine.FindObjectsOfType<Orvo::DefaultRopeWrapper>().size());
}

int FillPosts(rt::Engine& engine, int count, float spacing) {
    auto* generator = engine.FindObjectOfType<Orvo::Entity::Managers::WrapperGenerator>();
    if (!generator || !generator->defaultRopeWrapper) return 0;
    const int missing = count - PostCount(engine);
    if (missing <= 0) return 0;
    // The side is rounded up so that every post has a cell. For 10 missing posts it is 4, start is
    // -2.55 at spacing 1.7, and the rows hold 4, 4 and 2.
    const int side = int(std::ceil(std::sqrt(float(missing))));
    const float start = -0.5f * float(side - 1) * spacing;
    for (int i = 0; i < missing; ++i) {
        const rt::Vec3 at{start + float(i % side) * spacing, 0, start + float(i / side) * spacing};
        rt::Content::Instantiate(generator->defaultRopeWrapper, at, rt::Quat{}, &generator->transform());
    }
    return missing;
}

} // namespace testkit
