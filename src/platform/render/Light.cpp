/*
 * Enabled lights join their engine's RenderWorld and leave it when disabled; main() gives null
 * without a current engine or a RenderWorld.
 */
#include "platform/render/Light.h"

#include "platform/runtime/GameObject.h"

namespace rt {

Light* Light::main() {
    if (!Engine::HasCurrent()) return nullptr;
    RenderWorld* w = Engine::Current().Find<RenderWorld>();
    return w ? w->MainLight() : nullptr;
}

void Light::OnEnable() {
    gameObject().engine().Get<RenderWorld>().Add(*this);
}
void Light::OnDisable() {
    gameObject().engine().Get<RenderWorld>().Remove(*this);
}

} // namespace rt
