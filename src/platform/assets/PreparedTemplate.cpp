#include "platform/assets/PreparedTemplate.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace rt {

namespace {
/// True when every component of the hierarchy copies itself (the transform is made with its object).
bool Copyable(const GameObject& o) {
    for (const auto& c : o.components())
        if (c.get() != &o.transform() && c->IsAlive() && !c->Clone()) return false;
    for (const Transform* child : o.transform().children())
        if (!Copyable(child->gameObject())) return false;
    return true;
}
} // namespace

PreparedTemplate::PreparedTemplate(const TemplatePtr& tpl, Transform* parent)
    : store_(Engine::Current().Get<ContentStore>()), tpl_(tpl) {
    GameObject& original = store_.BuildInactive(tpl, parent, active_);
    if (Copyable(original))
        original_ = original;
    else
        store_.engine().Destroy(original);
}

PreparedTemplate::~PreparedTemplate() {
    if (GameObject* o = original_.Get()) store_.engine().Destroy(*o);
}

GameObject& PreparedTemplate::Instantiate(Transform* parent) {
    if (const GameObject* o = original_.Get()) return store_.engine().Instantiate(*o, parent, active_);
    return store_.Instantiate(tpl_, parent);
}

} // namespace rt
