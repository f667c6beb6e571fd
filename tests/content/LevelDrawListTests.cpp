// The frame's draw list on real levels, built without a graphics API: instanced runs that do not grow with
// the posts, nothing drawn outside the view, and the transparent queue far to near.

#include <gtest/gtest.h>

#include <memory>

#include "common/Frames.h"
#include "common/LevelPosts.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "game/posts/WrapperGenerator.h"
#include "platform/app/Session.h"
#include "platform/assets/Content.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/NullMeshSource.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"

namespace {

constexpr float kAspect = 9.0f / 16.0f;

/// A level started headless and run a few frames, with a draw list built on demand.
struct Level {
    std::unique_ptr<rt::Session> session;
    rt::NullMeshSource meshes;
    rt::DrawList list;

    explicit Level(int level) {
        rt::AppOptions o = testkit::HeadlessOptions();
        o.seed = 5;
        o.level = level;
        session = std::make_unique<rt::Session>(o);
        std::string error;
        EXPECT_TRUE(session->Start(error)) << error;
        // Ten frames run before any list is built, so tests see the level after it has begun
        // playing.
        Frames(10);
    }
    rt::Engine& engine() { return session->engine(); }
    void Frames(int n) { testkit::Frames(*session, n); }
    // Refills the one list member and returns a reference to it, so a reference kept from an
    // earlier call shows the newest contents.
    const rt::DrawList& Build() {
        list.Build(engine().Get<rt::RenderWorld>(), kAspect, meshes, {});
        return list;
    }
    /// Whether an opaque surface of the list covers `p`.
    bool DrawsAt(rt::Vec3 p) const {
        // Tests bounding boxes, not triangles, and looks only at opaque items; sprites in the
        // transparent queue do not count.
        for (const rt::DrawItem& d : list.opaque)
            if (d.bounds.Contains(p)) return true;
        return false;
    }
};

} // namespace

TEST(LevelDrawList, RunsDoNotGrowWithThePosts) {
    for (int level : {0, 2}) {
        Level l(level);
        const rt::DrawList& before = l.Build();
        ASSERT_TRUE(before.hasCamera);
        // The sizes are copied out because before and after refer to the same list, which the
        // second Build overwrites. Comparing through the references would compare the list with
        // itself.
        const size_t items = before.opaque.size(), runs = before.opaqueRuns.size(),
                     casterRuns = before.casterRuns.size();
        EXPECT_GT(items, runs) << "posts share runs";

        // A result above zero proves that posts were really added; FillPosts also returns 0 when
        // the level has no generator or template.
        ASSERT_GT(testkit::FillPosts(l.engine(), 1000), 0);
        l.Frames(2);
        EXPECT_GE(testkit::PostCount(l.engine()), 1000);
        const rt::DrawList& after = l.Build();
        // The margin is far below the number of added posts because the grid is wide: 990 posts
        // make 32 columns, about 53 units across, and those outside the view are left out.
        EXPECT_GT(after.opaque.size(), items + 100) << "level " << level;
        EXPECT_EQ(after.opaqueRuns.size(), runs) << "level " << level;
        EXPECT_EQ(after.casterRuns.size(), casterRuns) << "level " << level;
        size_t instances = 0;
        for (const rt::InstancedRun& r : after.opaqueRuns)
            instances += r.count;
        // The run lengths must add up to the item count, so the unchanged number of runs cannot
        // come from items being dropped.
        EXPECT_EQ(instances, after.opaque.size());
    }
}

TEST(LevelDrawList, ObjectsOutsideTheViewAreNotDrawn) {
    Level l(0);
    const rt::Transform& cam = l.Build().camera->transform();
    // Both places lie on the camera's axis, 30 units behind it and 15 in front, so the viewing
    // direction alone decides which one is visible.
    const rt::Vec3 behind = cam.position() - cam.forward() * 30.0f;
    const rt::Vec3 ahead = cam.position() + cam.forward() * 15.0f;
    auto* generator = l.engine().FindObjectOfType<Orvo::Entity::Managers::WrapperGenerator>();
    ASSERT_NE(generator, nullptr);
    rt::GameObject& post = rt::Content::Instantiate(generator->defaultRopeWrapper, behind, rt::Quat{});
    l.Frames(1);
    // The probe point is raised 0.3 above the pivot to fall inside the post's bounds instead of on
    // their lower edge.
    const rt::Vec3 middle = post.transform().position() + rt::Vec3{0, 0.3f, 0};
    l.Build();
    EXPECT_FALSE(l.DrawsAt(middle));
    // Moving the same post into view is the control: it shows that the post does draw, so its
    // absence before was due to where it stood. No frame runs between the move and the rebuild.
    post.transform().SetPosition(ahead);
    l.Build();
    EXPECT_TRUE(l.DrawsAt(ahead + rt::Vec3{0, 0.3f, 0}));
}

TEST(LevelDrawList, TransparentQueueRunsFarToNear) {
    Level l(1);
    const rt::Transform& cam = l.Build().camera->transform();
    // Sprites at several distances along the view, made in a scrambled order.
    for (float d : {12.0f, 4.0f, 20.0f, 8.0f}) {
        rt::GameObject& o = l.engine().CreateObject("Marker");
        o.transform().SetPosition(cam.position() + cam.forward() * d);
        o.AddComponent<rt::SpriteRenderer>();
    }
    const rt::DrawList& list = l.Build();
    // The four markers alone should reach this count, which keeps the loop below from passing on
    // an empty queue.
    ASSERT_GE(list.transparent.size(), 4u);
    // Starts at 1 because each item is compared with the one before it; equal distances are
    // accepted.
    for (size_t i = 1; i < list.transparent.size(); ++i)
        EXPECT_GE(list.transparent[i - 1].distance, list.transparent[i].distance) << i;
}
