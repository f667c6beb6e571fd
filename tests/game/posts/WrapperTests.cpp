// The post itself: its colour, its flags, the idle jump, the pop and the halo of a first touch.

#include <gtest/gtest.h>

#include "PostFixtures.h"
#include "common/Frames.h"
#include "game/presentation/ModelLoader.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "platform/tween/TweenRunner.h"

using testkit::kFrameTime;

using namespace Orvo;
using testkit::MakeAtlas;
using testkit::MakePost;

namespace {

// A fresh engine for each test, so no tween, post or character carries over. Time moves only when
// a test calls Seconds, which lets it look at an animation halfway.
struct PostWorld {
    rt::Engine engine{3};
    // Runs the nearest whole number of frames. Adding 0.5 before the cut to int keeps a frame that
    // float division would lose: a quotient of 4.9999 gives 5 frames, not 4.
    void Seconds(float s) {
        for (int i = 0, n = int(s / kFrameTime + 0.5f); i < n; ++i)
            engine.Frame(kFrameTime);
    }
    // Only the handler and its colour are needed to touch a post, so the tests call AddToHandler
    // themselves instead of moving a rope. The object belongs to the engine, and the returned
    // reference lasts no longer than that object.
    CharacterWrapperHandler& Character(const AtlasHolderPtr& atlas) {
        auto& h = engine.CreateObject("Character").AddComponent<CharacterWrapperHandler>();
        h.SetAtlas(atlas);
        return h;
    }
};

} // namespace

TEST(RopeWrapper, FirstTouchPopsAndShowsTheHaloLaterTouchesOnlyRecolour) {
    PostWorld w;
    auto red = MakeAtlas("red", {1, 0, 0, 1});
    auto blue = MakeAtlas("blue", {0, 0, 1, 1});
    auto parts = MakePost(w.engine, {2, 0, 3});
    RopeWrapperBase& post = *parts.post;
    CharacterWrapperHandler& a = w.Character(red);
    CharacterWrapperHandler& b = w.Character(blue);

    // The post is free here, so this one call has to take it, colour it and start both animations.
    post.AddToHandler(a);
    EXPECT_TRUE(post.isTaken());
    EXPECT_EQ(post.atlas(), red);
    EXPECT_EQ(parts.renderer->sharedMaterial(), red->atlasMaterial);
    EXPECT_TRUE(parts.halo->gameObject().activeSelf());
    EXPECT_EQ(parts.halo->color.r, 1.0f);
    EXPECT_EQ(parts.halo->color.b, 0.0f) << "the halo takes the toucher's colour";
    // The cores are kept to compare identity later: the same core after more touches proves that
    // the sequence was not started again, which IsPlaying alone could not tell.
    auto pop = post.popSequence().core();
    auto halo = post.haloSequence().core();
    ASSERT_TRUE(post.popSequence().IsPlaying());
    ASSERT_TRUE(post.haloSequence().IsPlaying());

    // Every frame of contact calls again; another character's rope takes the post over without animation.
    for (int i = 0; i < 3; ++i)
        post.AddToHandler(a);
    // The post is already taken, so blue replaces red on the post while both running sequences
    // stay as they are.
    post.AddToHandler(b);
    EXPECT_EQ(post.popSequence().core(), pop);
    EXPECT_EQ(post.haloSequence().core(), halo);
    EXPECT_EQ(post.atlas(), blue);
    EXPECT_EQ(parts.renderer->sharedMaterial(), blue->atlasMaterial);

    w.Seconds(0.2f);
    EXPECT_GT(post.transform().localScale().x, 1.3f) << "the pop swells the post sideways";
    EXPECT_GT(post.transform().localScale().z, 1.3f);
    // 1.2 s after the touch both animations are over. The halo must be hidden and back at scale
    // 0.1 and full alpha, ready for another first touch. Its red is still 1 although the post is
    // now blue (red 0), so the second touch left the halo's colour alone.
    w.Seconds(1.0f);
    rt::Vec3 s = post.transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 1.0f);
    EXPECT_FLOAT_EQ(s.z, 1.0f);
    EXPECT_FALSE(parts.halo->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(parts.halo->transform().localScale().x, 0.1f);
    EXPECT_FLOAT_EQ(parts.halo->color.a, 1.0f);
    EXPECT_FLOAT_EQ(parts.halo->color.r, 1.0f);
}

// An unforced reset frees a post outside an area but leaves its pop running, and changes nothing
// on a post inside one. A forced reset frees both kinds, turns them neutral and also puts the
// scale back at once.
TEST(RopeWrapper, ResetKeepsAreaPostsUnlessForced) {
    struct Case {
        const char* name;
        bool inside;
        bool force;
        bool takenAfter;
        bool colouredAfter;
        bool initialScale;
    };
    const Case cases[] = {
        {"unforced, free post", false, false, false, false, false},
        {"unforced, inside an area", true, false, true, true, false},
        {"forced, free post", false, true, false, false, true},
        {"forced, inside an area", true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostWorld w;
        auto red = MakeAtlas("red");
        auto parts = MakePost(w.engine, {0, 0, 0});
        RopeWrapperBase& post = *parts.post;
        post.AddToHandler(w.Character(red));
        post.SetIsInsideArea(c.inside);
        w.Seconds(0.1f); // mid-pop: the scale is off its initial value
        ASSERT_GT(post.transform().localScale().x, 1.05f);

        post.Reset(c.force);
        EXPECT_EQ(post.isTaken(), c.takenAfter);
        EXPECT_EQ(parts.renderer->sharedMaterial(), c.colouredAfter ? red->atlasMaterial : parts.neutral);
        EXPECT_EQ(post.isInsideArea(), c.inside) << "a reset never clears the area flag";
        EXPECT_EQ(post.atlas(), red) << "a reset keeps the last colour";
        // Both sides are bools: the scale must equal the initial one exactly after a forced reset,
        // and must still differ from it after an unforced one, as no frame has run since the check
        // above.
        EXPECT_EQ(post.transform().localScale() == post.initialScale(), c.initialScale);
    }
}

// The two animations follow different rules when a post is freed and touched again in mid-pop: the
// running pop is left to finish, while the halo is replaced by a new one.
TEST(RopeWrapper, RetakenDuringAPopKeepsThePopAndRestartsTheHalo) {
    PostWorld w;
    auto red = MakeAtlas("red");
    auto parts = MakePost(w.engine, {0, 0, 0});
    RopeWrapperBase& post = *parts.post;
    CharacterWrapperHandler& a = w.Character(red);
    post.AddToHandler(a);
    auto pop = post.popSequence().core();
    auto firstHalo = post.haloSequence().core();
    w.Seconds(0.1f);
    post.Reset(false);
    ASSERT_FALSE(post.isTaken());

    post.AddToHandler(a);
    EXPECT_EQ(post.popSequence().core(), pop) << "a pop still playing is not restarted";
    EXPECT_NE(post.haloSequence().core(), firstHalo);
    EXPECT_FALSE(firstHalo->IsActive()) << "the old halo cannot hide the new one when it ends";
    // The first halo started 1.05 s ago and the second 0.95 s ago. An old halo left running would
    // have hidden the sprite by now.
    w.Seconds(0.95f);
    EXPECT_TRUE(parts.halo->gameObject().activeSelf()) << "the new halo runs its full second";
    w.Seconds(0.2f);
    EXPECT_FALSE(parts.halo->gameObject().activeSelf());

    // Once the pop has ended, a new first touch pops again.
    post.Reset(false);
    // The pop began 1.25 s ago and is over, so this touch needs a new sequence and the core must
    // differ.
    post.AddToHandler(a);
    EXPECT_NE(post.popSequence().core(), pop);

    // The post going away mid-animation stops its tweens without touching freed objects.
    w.engine.Destroy(post.gameObject());
    // The frames after the destruction give any leftover tween the chance to run on the dead post.
    // A count of zero means none is left in the engine's runner.
    w.Seconds(0.5f);
    EXPECT_EQ(w.engine.Get<rt::TweenRunner>().Count(), 0u);
}

// One jump stretches y from 1 to 2 at 0.25 s and back to 1 at 0.5 s, then the post rests until 3
// s. The waits add up, so the checks fall at 0.25, 0.5, 2.5 and 3.25 s.
TEST(RopeWrapper, IdleJumpRepeatsEveryThreeSeconds) {
    PostWorld w;
    auto parts = MakePost(w.engine, {0, 0, 0});
    rt::Transform& t = parts.post->transform();
    w.Seconds(0.25f);
    EXPECT_NEAR(t.localScale().y, 2.0f, 0.02f);
    w.Seconds(0.25f);
    EXPECT_NEAR(t.localScale().y, 1.0f, 0.02f);
    w.Seconds(2.0f);
    EXPECT_FLOAT_EQ(t.localScale().y, 1.0f) << "rests between jumps";
    w.Seconds(0.75f);
    EXPECT_NEAR(t.localScale().y, 2.0f, 0.05f) << "the second jump starts 3 s after the first";
}

// With neither model nor halo there is nothing to paint or animate, yet each call must still work
// and the post must remember its colour. SetColor alone does not take the post, so it stays free
// after the forced reset.
TEST(RopeWrapper, PostWithoutRendererIgnoresColourChanges) {
    PostWorld w;
    auto red = MakeAtlas("red");
    testkit::PostOptions o;
    o.model = false;
    o.halo = false;
    auto parts = MakePost(w.engine, {0, 0, 0}, o);
    parts.post->AddToHandler(w.Character(red));
    parts.post->Reset(true);
    parts.post->SetColor(red);
    EXPECT_EQ(parts.post->atlas(), red);
    EXPECT_FALSE(parts.post->isTaken());
}

TEST(WrapperColorHandler, TakesTheLoadedModelsRendererWhenItHadNone) {
    rt::Engine engine;
    auto red = MakeAtlas("red");
    // Both components are attached inside one build, so the handler starts beside its loader but
    // with no model, and has no renderer to find yet.
    engine.BeginBuild();
    rt::GameObject& holder = engine.CreateObject("Holder");
    auto& loader = holder.AddComponent<Utility::ModelLoader>();
    auto& handler = holder.AddComponent<WrapperColorHandler>();
    engine.EndBuild();
    EXPECT_FALSE(handler.renderer);

    rt::GameObject& model = engine.CreateObject("Model", &holder.transform());
    model.AddComponent<rt::MeshFilter>();
    auto& r = model.AddComponent<rt::MeshRenderer>();
    rt::MaterialPtr neutral = rt::Material::Create({});
    r.SetSharedMaterial(neutral);
    // Raised by hand in place of a real load. The neutral material is already on the renderer,
    // since that is the one ChangeToInitColor has to bring back.
    loader.OnModelLoaded.Raise(&model);
    handler.ChangeToTakenColor(red);
    EXPECT_EQ(r.sharedMaterial(), red->atlasMaterial);
    handler.ChangeToInitColor();
    EXPECT_EQ(r.sharedMaterial(), neutral);
}

TEST(RopeWrapper, CopyOfALivePostUsesItsOwnPartsAndStartsNeutral) {
    // Themes copy the posts they come with.
    PostWorld w;
    auto red = MakeAtlas("red");
    auto parts = MakePost(w.engine, {4, 0, 0});
    // The original is taken and red when it is copied, so the checks below show that neither state
    // passes to the copy.
    parts.post->AddToHandler(w.Character(red));
    rt::GameObject& copy = w.engine.Instantiate(parts.post->gameObject());
    auto* post = copy.GetComponent<DefaultRopeWrapper>();
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(post->haloSprite);
    EXPECT_TRUE(post->haloSprite->transform().IsChildOf(copy.transform()));
    ASSERT_TRUE(post->pointsParent);
    EXPECT_TRUE(post->pointsParent->IsChildOf(copy.transform()));
    EXPECT_FALSE(post->isTaken());
    EXPECT_EQ(post->atlas(), nullptr);

    // Its colour handler drives its own renderer, not the original's.
    post->SetColor(red);
    // The forced reset is the telling step: a handler still tied to the original's renderer would
    // turn the original neutral here, and the last check would fail.
    post->Reset(true);
    auto* handler = copy.GetComponentInChildren<WrapperColorHandler>();
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->renderer);
    EXPECT_TRUE(handler->renderer->transform().IsChildOf(copy.transform()));
    EXPECT_EQ(parts.renderer->sharedMaterial(), red->atlasMaterial) << "the original keeps its colour";
}
