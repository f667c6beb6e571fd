/*
 * On Awake, moves its own object to the ground layer and looks up the renderer beside it.
 */
#include "game/posts/WrapperGround.h"

#include "game/core/Layers.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

void WrapperGround::Awake() {
    gameObject().SetLayer(Utility::Layers::ground);
    renderer = GetComponent<rt::Renderer>();
}

RT_REGISTER_COMPONENT_PLAIN(WrapperGround);

} // namespace Orvo
