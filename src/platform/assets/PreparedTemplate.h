#pragma once
// A template copied many times in a row (a level's posts): its description is read once, into a copy that
// stays inactive and is never awoken, and every copy asked for is made from that object. A template the
// content store keeps a prototype of is copied from that prototype; one with a component that cannot be
// copied that way is built from its description each time instead.

#include "platform/assets/Content.h"
#include "platform/runtime/Ref.h"

namespace rt {

class PreparedTemplate {
public:
    /// Builds the inactive original under `parent`, where the copies will go, so that references relative to
    /// the template's place resolve as they do for the copies.
    PreparedTemplate(const TemplatePtr& tpl, Transform* parent);
    /// Destroys the inactive original.
    ~PreparedTemplate();
    PreparedTemplate(const PreparedTemplate&) = delete;
    PreparedTemplate& operator=(const PreparedTemplate&) = delete;

    /// A copy under `parent`, awake: what Content::Instantiate(tpl, parent) gives.
    GameObject& Instantiate(Transform* parent);

private:
    ContentStore& store_;
    TemplatePtr tpl_;
    Ref<GameObject> original_;
    bool active_ = true; ///< the template's own switch, which the original does not show
};

} // namespace rt
