/*
 * Sets up the outside services and the frame pacing when a level scene wakes, and reloads the
 * active scene on request. Only the registered instance runs the setup, as a duplicate leaves at
 * the registration check.
 */
#include "game/core/GameManager.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace Orvo::Core {

void GameManager::Awake() {
    rt::Engine& engine = rt::Engine::Current();
    if (!Register(*this)) return;
    rt::Services& services = engine.Get<rt::Services>();
    rt::SocialSdk& social = services.social();
    // The SDK may already be initialised by an earlier level's manager, in which case only the
    // activation is repeated.
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        // The SDK outlives the scene: the completion must not reach into this manager.
        rt::SocialSdk* sdk = &social;
        social.Init([sdk] { sdk->ActivateApp(); });
    }
    services.analytics().Initialize();
    engine.application.targetFrameRate = 60;
    engine.application.vSyncCount = 0;
}

void GameManager::Restart() {
    rt::Engine& engine = rt::Engine::Current();
    engine.LoadScene(engine.activeScene());
    engine.Get<rt::Services>().haptics().SetEnabled(true);
}

RT_REGISTER_COMPONENT_PLAIN(GameManager);

} // namespace Orvo::Core
