/*
 * Records what happens in a level and reports it to the app. SceneLoaded clears the previous
 * records and subscribes to state, cut, area and elimination events, whose handlers note the
 * frame. Summarise later joins those records, by object name, with values read from the live
 * scene, while StatusLine reads only live values. For unattended play, Autoplay passes the start
 * panel and steers the bot on each call.
 */
#include "game/report/ReportBridge.h"

#include <algorithm>
#include <cstdio>

#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/CharacterWinLoseHandler.h"
#include "game/characters/PlayerWinLoseHandler.h"
#include "game/core/StateHandler.h"
#include "game/hud/RaceManager.h"
#include "game/opponents/CircleAround.h"
#include "game/opponents/EnemyDecisionHandler.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/posts/WrappersManager.h"
#include "game/presentation/AssetRequester.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/LineCollision.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Orvo {

using Core::State;
using Core::StateHandler;

namespace {
/// The object name of the start panel's button in the level scenes.
constexpr const char* kStartButton = "StartButton";
/// The longest the bot waits at the start panel for the level's loads (a load that fails never completes).
constexpr int kMaxStartWaitFrames = 60;

/// Whether every asset the level asked for has arrived.
bool LoadsDone() {
    // Without a requester there is nothing to wait for, so this counts as done.
    AssetRequester* requester = AssetRequester::Instance();
    return !requester || !requester->AnyLoading();
}
} // namespace

// One bridge object serves every scene, so records of the last one must go first. The handlers
// attach to objects present at this call; characters created later are not followed.
void ReportBridge::SceneLoaded(rt::Engine& engine, std::function<void(const std::string&)> onState) {
    eliminated_.clear();
    result_.reset();
    endFrame_.reset();
    cuts_.clear();
    builds_.clear();
    firstCapture_.clear();
    startWaitFrames_ = 0;
    bot_ = PlayerBot{};
    if (StateHandler* handler = StateHandler::Instance())
        handler->OnStateChanged.Subscribe(nullptr, [this, onState, &engine](State s) {
            // The first outcome fixes both the result and its frame; a later Win or Fail leaves
            // them as they are.
            if ((s == State::Win || s == State::Fail) && !result_)
                result_ = Core::StateName(s), endFrame_ = engine.time.frameCount;
            // Every change is passed on, including those after the result is fixed.
            onState(Core::StateName(s));
        });
    for (CharacterCollisionHandler* cutter : engine.FindObjectsOfType<CharacterCollisionHandler>())
        cutter->OnRopeCut.Subscribe(cutter, [this, &engine, cutter](LineCollision& rope, rt::Vec3 at) {
            rt::CutSummary c;
            c.frame = engine.time.frameCount;
            c.cutter = cutter->gameObject().name();
            // The owner stays empty when the cut rope has no line handler.
            if (CharacterLineHandler* owner = rope.lineHandler.Get()) c.owner = owner->gameObject().name();
            c.point = at;
            cuts_.push_back(std::move(c));
        });
    for (CharacterAreaCreator* area : engine.FindObjectsOfType<CharacterAreaCreator>())
        area->OnMeshUpdated.Subscribe(area, [this, &engine, area](AreaMesh*) {
            const std::string& name = area->gameObject().name();
            // The count passes 2 once, so the frame of the first capture is never overwritten by
            // later builds.
            if (++builds_[name] == 2) firstCapture_[name] = engine.time.frameCount;
        });
    if (RaceManager* race = RaceManager::Instance())
        race->OnCharacterEliminated.Subscribe(nullptr, [this, &engine](CharacterWinLoseHandler* c) {
            // Stored by name, because the summary looks characters up by name.
            if (c) eliminated_[c->gameObject().name()] = engine.time.frameCount;
        });
}

void ReportBridge::PressStart(rt::Engine& engine) {
    StateHandler* handler = StateHandler::Instance();
    // Outside the Start state a press does nothing, so a repeated call can't skip a later state.
    if (!handler || handler->GetCurrentState() != State::Start) return;
    // The start panel's button when the level has one; the state step it is bound to otherwise.
    if (engine.Get<rt::UiSystem>().PressButton(kStartButton)) return;
    handler->NextState();
}

// The wait counter moves only while loads are pending in the Start state. If they never finish,
// the 61st such call exceeds the limit of 60 and presses start anyway.
void ReportBridge::Autoplay(rt::Engine& engine) {
    // Like a player, who sees the start panel only once the level is in, the bot presses start when the
    // level's models and theme have arrived, so their instantiation stays behind the panel.
    if (StateHandler* handler = StateHandler::Instance();
        handler && handler->GetCurrentState() == State::Start &&
        (LoadsDone() || ++startWaitFrames_ > kMaxStartWaitFrames))
        PressStart(engine);
    // Steering runs on every call, also while the start panel is up.
    bot_.Steer(engine);
}

bool ReportBridge::LevelOver(rt::Engine&) {
    StateHandler* handler = StateHandler::Instance();
    if (!handler) return false;
    State s = handler->GetCurrentState();
    return s == State::Win || s == State::Fail;
}

// Fills the summary from the recorded events and the current scene. The characters come first,
// because choosing the winner on a loss reads their shares from the output list.
void ReportBridge::Summarise(rt::Engine& engine, rt::GameSummary& out) {
    StateHandler* handler = StateHandler::Instance();
    State state = handler ? handler->GetCurrentState() : State::Start;
    if (handler) out.state = Core::StateName(state);
    // Empty if the run stopped before a Win or Fail.
    out.result = result_;
    out.endFrame = endFrame_;
    out.cuts = cuts_;

    AreasManager* areas = AreasManager::Instance();
    for (CharacterWinLoseHandler* c : engine.FindObjectsOfType<CharacterWinLoseHandler>()) {
        rt::CharacterSummary s;
        s.name = c->gameObject().name();
        if (auto* wrapper = c->GetComponent<CharacterWrapperHandler>(); wrapper && wrapper->atlasHolderSo()) {
            char hex[8];
            wrapper->atlasHolderSo()->atlasColor.ToHex(hex);
            s.colour = hex;
        }
        // A character with no matching area entry keeps the summary's default share and area.
        if (areas)
            for (const AreaData& d : areas->areaDatas)
                if (d.areaCreator.Get() == c->GetComponent<CharacterAreaCreator>())
                    s.share = d.areaPercentage, s.area = d.area;
        s.position = c->transform().position();
        // Characters without an entry keep the default, so a missing elimination differs from one
        // at frame 0 only if that default does.
        if (auto it = eliminated_.find(s.name); it != eliminated_.end()) s.eliminatedAtFrame = it->second;
        // The starting area is not a capture: four builds give three.
        if (auto it = builds_.find(s.name); it != builds_.end()) s.captures = std::max(0, it->second - 1);
        if (auto it = firstCapture_.find(s.name); it != firstCapture_.end()) s.firstCaptureFrame = it->second;
        if (auto* opponent = c->GetComponent<Entity::Character::States::EnemyDecisionHandler>()) {
            float stay = opponent->longestStay;
            // A stay still in progress may be the longest: with 3 recorded and 5 running, 5 is
            // reported.
            if (opponent->circleAroundState) stay = std::max(stay, opponent->circleAroundState->StaySoFar());
            s.longestStay = stay;
        }
        out.characters.push_back(std::move(s));
    }
    // The winner: the player on a win; on a loss, the one left in the race or past one half.
    if (state == State::Win) {
        for (auto* p : engine.FindObjectsOfType<PlayerWinLoseHandler>())
            out.winner = p->gameObject().name();
    } else if (state == State::Fail) {
        RaceManager* race = RaceManager::Instance();
        // With several characters left, the race alone names no winner.
        if (race && race->characters.size() == 1 && race->characters.front())
            out.winner = race->characters.front()->gameObject().name();
        // Runs after the survivor check, so a share above 50 percent overrides it; exactly 50 is
        // not enough.
        for (const auto& c : out.characters)
            if (c.share > 50) out.winner = c.name;
    }

    if (auto* posts = Entity::Managers::WrappersManager::Instance())
        for (const auto& p : posts->allWrappers) {
            // Posts that no longer exist are left out of the total as well.
            if (!p) continue;
            ++out.postsTotal;
            // The flags add as 0 or 1.
            out.postsTaken += p->isTaken();
            out.postsInsideArea += p->isInsideArea();
        }
}

// Builds one line of text from live values, leaving out the state or the areas when their manager
// is absent.
std::string ReportBridge::StatusLine(rt::Engine& engine) {
    std::string line = "frame " + std::to_string(engine.time.frameCount);
    if (StateHandler* handler = StateHandler::Instance())
        line += "  state " + std::string(Core::StateName(handler->GetCurrentState()));
    if (AreasManager* areas = AreasManager::Instance())
        for (const AreaData& d : areas->areaDatas)
            if (d.areaCreator) {
                char share[32];
                // One decimal is kept: 12.34 is shown as 12.3%.
                std::snprintf(share, sizeof share, " %.1f%%", double(d.areaPercentage));
                line += "  " + d.areaCreator->gameObject().name() + share;
            }
    return line;
}

namespace {
// The comma expression installs the bridge during static initialisation and then yields true; the
// constant exists just to run it.
const bool registered = (rt::SetGameBridge(std::make_unique<ReportBridge>()), true);
}

} // namespace Orvo
