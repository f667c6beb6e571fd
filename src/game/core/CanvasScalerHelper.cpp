/*
 * Picks the UI scaler's match factor from the screen's aspect ratio, once at start and again on
 * each resize.
 */
#include "game/core/CanvasScalerHelper.h"

#include "platform/assets/Registry.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace Orvo::Utility {

void CanvasScalerHelper::Start() {
    if (!GetComponent<rt::CanvasScaler>()) return;
    Choose();
    gameObject().engine().Get<rt::Screen>().OnResized.Subscribe(this, &CanvasScalerHelper::Choose);
}

void CanvasScalerHelper::Choose() {
    auto* scaler = GetComponent<rt::CanvasScaler>();
    if (!scaler) return;
    const rt::Screen& screen = gameObject().engine().Get<rt::Screen>();
    // The casts keep the fraction: 1080 by 2400 gives 0.45 and match 0, 1080 by 1920 gives 0.5625
    // and match 0.7.
    float aspect = float(screen.width) / float(screen.height);
    scaler->matchWidthOrHeight = MatchFor(aspect);
}

RT_REGISTER_COMPONENT_PLAIN(CanvasScalerHelper);

} // namespace Orvo::Utility
