#include "platform/services/GameBridge.h"

namespace rt {

namespace {
// Set once by the game's registration before main runs.
std::unique_ptr<GameBridge>& Slot() {
    static std::unique_ptr<GameBridge> bridge;
    return bridge;
}
} // namespace

void SetGameBridge(std::unique_ptr<GameBridge> bridge) {
    Slot() = std::move(bridge);
}
GameBridge* GetGameBridge() {
    return Slot().get();
}

} // namespace rt
