#pragma once
// Steers the player for --autoplay, as a careful player would, so that whole games measure how winnable a
// level is. It presses start, then from its own area runs short loops out and back in that it is sure to
// close: every straight stretch it takes keeps clear of its own rope, it picks loops away from opponents
// and heads home at once when an opponent comes near its rope, and it runs into an opponent's rope when
// one is close. Its random choices come from a source seeded by the run's seed, so a seed replays.

#include <cstdint>
#include <span>
#include <vector>

#include "game/areas/Triangulator.h"
#include "game/bot/TautRope.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Engine;
class Joystick;
class MeshFilter;
} // namespace rt

namespace Orvo {

class AreaMesh;
class CharacterAreaCreator;
class CharacterAreaChecker;
class CharacterWinLoseHandler;
class CharacterLineHandler;
class RopeWrapperBase;

class PlayerBot {
public:
    /// One frame of steering (before Update).
    void Steer(rt::Engine& engine);

    /// What the bot is doing, for tests and the status of a run.
    enum class Phase { Home, Loop, Return, Hunt };
    Phase phase() const { return phase_; }

private:
    /// An opponent as the bot sees it this frame.
    struct Rival {
        rt::Vec2 head;              ///< where its rope sensor is
        rt::Vec2 heading;           ///< unit direction it faces
        std::vector<rt::Vec2> rope; ///< its rope from the anchor to the character, empty while home
    };

    /// The components of a character in the race the bot reads every frame, looked up once.
    struct CharacterParts {
        rt::Ref<CharacterWinLoseHandler> of;
        rt::Ref<CharacterAreaCreator> creator;
        rt::Ref<CharacterAreaChecker> checker;
        rt::Ref<CharacterLineHandler> line;
    };

    void Look(rt::Engine& engine);
    void RefreshOutline();
    bool Plan();
    /// The area the own area would have after running `loop` from where the player stands and coming home,
    /// with the rope the game would lay on the way (0 when the loop adds nothing).
    float AreaAfter(std::span<const rt::Vec2> loop);
    /// The rope the player drags along `walk` (from inside the area), from the post it restarts at when the
    /// walk leaves the area to where the walk comes back in: a taut line that bends round the posts it
    /// sweeps over and comes off one when the player swings back. False when the walk does not come back.
    bool RopeAlong(std::span<const rt::Vec2> walk);
    /// The post the rope restarts at when the player leaves the area at `exit` heading `dir`: the nearest
    /// post of the player's colour that sees bare ground towards a point just ahead, as the game picks it
    /// (other areas left out), or the post nearest to that point.
    rt::Vec2 AnchorAt(rt::Vec2 exit, rt::Vec2 dir);
    /// The outline's area as the game measures it.
    float MeasuredArea(std::span<const rt::Vec2> outline);
    /// Whether the game counts a player standing at `p` as home: its downward ray meets the own area first,
    /// not another character's area lying over it, nor a gap the triangles leave.
    bool HomeAt(rt::Vec2 p) const;
    /// Checks a few return points a frame, so that points under an opponent's area drop out.
    void CheckReturnPoints(rt::Engine& engine);
    /// The home test of return point i, noted with what it depends on besides the point.
    void CheckReturnPoint(size_t i, uint64_t areasRevision);
    /// The return points to use: those the game counts as home, or all when none is known to be.
    bool Usable(size_t i) const { return homeCount_ == 0 || home_[i]; }
    /// The usable return point nearest to `p` and its distance (infinite when there is none).
    float NearestReturnPoint(rt::Vec2 p, rt::Vec2& nearest) const;
    bool Hunt(rt::Vec2 at, rt::Vec2& target) const;
    bool InDanger() const;
    bool ReturnTarget(rt::Vec2 at, rt::Vec2& target) const;
    /// A return point near one that did not bring the player home.
    bool Refused(rt::Vec2 p) const;
    /// A unit step towards home that keeps clear of the own rope, or, where none does, away from it.
    rt::Vec2 HomewardStep();
    /// A way home in short steps over a grid of the field, each cell at least `clearance` from the own rope,
    /// into the area away from given-up spots; false when the rope closes every way.
    bool PathHome(float clearance);
    /// Follows the way PathHome found: towards its farthest point in clear reach.
    void FollowPath();
    /// Whether running straight from `from` to `to` keeps clear of the player's own rope.
    bool Clear(rt::Vec2 from, rt::Vec2 to) const;
    void Go(rt::Vec2 at, rt::Vec2 target);
    bool Reached(rt::Vec2 waypoint) const;

    rt::Ref<CharacterAreaCreator> player_;
    rt::Ref<CharacterAreaChecker> checker_;
    rt::Ref<CharacterLineHandler> line_;
    rt::Ref<rt::Joystick> stick_;
    std::vector<rt::Vec2> posts_;                    ///< where the level's posts stand
    std::vector<rt::Ref<RopeWrapperBase>> postRefs_; ///< the posts themselves, in the same order

    // This frame's view.
    std::vector<rt::Vec2> outline_; ///< the own area's outline
    std::vector<rt::Vec2> rope_;    ///< the own rope, anchor to player; empty while home
    std::vector<rt::Vec2> ropeFar_; ///< the own rope without the stretch its end box covers
    std::vector<Rival> rivals_;
    std::vector<CharacterParts> parts_; ///< by place in the race's list
    rt::Ref<AreaMesh> filterOf_;        ///< the own area whose mesh filter `filter_` is
    rt::Ref<rt::MeshFilter> filter_;
    rt::Vec2 at_{};
    bool inside_ = true;

    // The outline's normals and the return points inside it, worked out once per outline.
    std::vector<rt::Vec2> outlineSeen_;
    std::vector<rt::Vec2> normals_;
    std::vector<rt::Vec2> inward_;
    std::vector<uint8_t> home_; ///< per return point: the game counts it as home, as last checked
    /// Per return point: the areas' query revision and the height of its last check, which gives the same
    /// answer again while both stand still.
    std::vector<uint64_t> checkedRevision_;
    std::vector<float> checkedHeight_;
    size_t homeCount_ = 0;
    size_t nextCheck_ = 0;
    float height_ = 0;                 ///< the player's height, where its area ray starts
    PolygonInsideBatch insideOutline_; ///< the outline prepared for inside tests
    // Scratch space for AreaAfter.
    std::vector<rt::Vec2> walk_;
    std::vector<rt::Vec2> ropeAlong_;
    Bot::TautRope ropeSim_;
    std::vector<rt::Vec2> nearPosts_;
    std::vector<rt::Vec3> path_;
    std::vector<rt::Vec3> outline3_;
    std::vector<rt::Vec2> after_;
    Triangulator::Scratch triangulation_;

    Phase phase_ = Phase::Home;
    bool leftHome_ = false; ///< the player has been outside since the current trip began
    int waitFrames_ = 0;    ///< frames spent home without a safe loop
    int settleFrames_ = 0;  ///< frames spent stepping in from the border since coming home
    bool moveOn_ = false;   ///< heading for another spot inside to plan from
    rt::Vec2 moveOnTo_{};
    std::vector<rt::Vec2> legs_; ///< the loop's waypoints
    size_t leg_ = 0;
    rt::Vec2 lastInside_{};
    std::vector<rt::Vec2> refused_; ///< return points that did not bring the player home this trip
    int onTargetFrames_ = 0;
    int awayFrames_ = 0;             ///< frames spent turning away from the own rope this trip
    int blockedFrames_ = 0;          ///< frames out with no clear way home in one or two stretches
    std::vector<rt::Vec2> homePath_; ///< the grid way home, player to the area
    float pathClearance_ = 0;
    std::vector<int> cellFrom_; ///< scratch for PathHome: per cell, the cell it was reached from
    std::vector<int> frontier_;
    rt::Vec2 lastDir_{};
    // Getting unstuck from a post: how long the player has hardly moved, and a sidestep.
    rt::Vec2 lastAt_{};
    int stuckFrames_ = 0;
    int sidestepFrames_ = 0;
    rt::Vec2 sidestep_{};

    /// Its own source, seeded by the run's seed, so that the bot's choices leave the game's random draws as a
    /// replay of its recorded steering sees them.
    rt::RandomSource random_;
    bool seeded_ = false;
};

} // namespace Orvo
