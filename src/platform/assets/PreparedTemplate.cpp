/*
 * Settles once, in the constructor, where later copies come from: the store's own prototype, an
 * inactive original held here, or a fresh build from the description.
 */
#include "platform/assets/PreparedTemplate.h"

#include "platform/assets/ObjectBuilder.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace rt {

PreparedTemplate::PreparedTemplate(const TemplatePtr& tpl, Transform* parent)
    : store_(Engine::Current().Get<ContentStore>()), tpl_(tpl) {
    if (store_.PrototypeOf(tpl)) return; // the store copies its own prototype
    GameObject& original = store_.BuildInactive(tpl, parent, active_);
    if (CopiesItself(original))
        original_ = original;
    else
        store_.engine().Destroy(original);
}

PreparedTemplate::~PreparedTemplate() {
    if (GameObject* o = original_.Get()) store_.engine().Destroy(*o);
}

GameObject& PreparedTemplate::Instantiate(Transform* parent) {
    // Empty when the store has a prototype or the original could not copy itself; the store then
    // makes the copy.
    if (const GameObject* o = original_.Get()) return store_.engine().Instantiate(*o, parent, active_);
    return store_.Instantiate(tpl_, parent);
}

} // namespace rt
