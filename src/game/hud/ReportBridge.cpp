/*
 * Links the platform's game bridge to the state handler: it passes on state changes by name,
 * triggers the start and reports the current state. Each method looks the handler up afresh and
 * copes with there being none.
 */
#include "game/hud/ReportBridge.h"

#include "game/core/StateHandler.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

using Core::State;
using Core::StateHandler;

// The callback is captured by value, so the subscription keeps its own copy after this call
// returns.
void ReportBridge::SceneLoaded(rt::Engine&, std::function<void(const std::string&)> onState) {
    if (StateHandler* handler = StateHandler::Instance())
        handler->OnStateChanged.Subscribe(nullptr, [onState](State s) { onState(Core::StateName(s)); });
}

// The state check makes a repeated press harmless, as NextState would otherwise advance from a
// later state too.
void ReportBridge::PressStart(rt::Engine&) {
    // The start control advances the state once, from Start.
    if (StateHandler* handler = StateHandler::Instance())
        if (handler->GetCurrentState() == State::Start) handler->NextState();
}

bool ReportBridge::LevelOver(rt::Engine&) {
    StateHandler* handler = StateHandler::Instance();
    if (!handler) return false;
    State s = handler->GetCurrentState();
    return s == State::Win || s == State::Fail;
}

void ReportBridge::Summarise(rt::Engine&, rt::GameSummary& out) {
    if (StateHandler* handler = StateHandler::Instance())
        out.state = Core::StateName(handler->GetCurrentState());
}

std::string ReportBridge::StatusLine(rt::Engine& engine) {
    std::string line = "frame " + std::to_string(engine.time.frameCount);
    if (StateHandler* handler = StateHandler::Instance())
        line += "  state " + std::string(Core::StateName(handler->GetCurrentState()));
    return line;
}

namespace {
// The comma expression installs the bridge during static initialisation and leaves true as the
// constant's value.
const bool registered = (rt::SetGameBridge(std::make_unique<ReportBridge>()), true);
}

} // namespace Orvo
