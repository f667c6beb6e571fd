#pragma once
// One per level scene: starts the outside services, sets the frame pacing, and restarts the level.

#include "game/core/SingleInstance.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Orvo::Core {

class GameManager : public rt::Component, public SingleInstance<GameManager, DestroyDuplicateAndStop> {
public:
    /// Reloads the active level scene, releases the assets flagged for release and switches haptics on.
    static void Restart();

    void Awake() override;
};

} // namespace Orvo::Core
