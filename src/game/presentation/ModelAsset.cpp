/*
 * Fills model assets from content: the base takes the template id, and the scissors add a table of
 * poses, which is rejected if a movement state has none.
 */
#include "game/presentation/ModelAsset.h"

#include "platform/assets/Registry.h"

namespace Orvo::Entity {

void ModelAsset::Read(rt::ContentReader& r) {
    r.TemplateId("model", model.id);
}

void ScissorModelAsset::Read(rt::ContentReader& r) {
    ModelAsset::Read(r);
    // A repeated read replaces the poses instead of adding to them.
    transformProperties.clear();
    bool hasIdle = false, hasMoving = false;
    r.Records("transformProperties", [&](size_t, rt::ContentReader& p) {
        TransformProperties t;
        p.Enum("movementState", t.movementState, {"Idle", "Moving"});
        p.Field("localPosition", t.localPosition);
        p.Field("localEulerAngles", t.localEulerAngles);
        p.Field("localScale", t.localScale);
        // The flags record presence only, so two Idle poses pass; ScissorModelSelector then
        // applies the first one listed.
        hasIdle |= t.movementState == Actions::Movement::MovementState::Idle;
        hasMoving |= t.movementState == Actions::Movement::MovementState::Moving;
        transformProperties.push_back(t);
    });
    // Every movement state needs a pose; a table without one would leave the scissors unposed.
    if (!hasIdle || !hasMoving) r.Fail("transformProperties needs one pose for Idle and one for Moving");
}

RT_REGISTER_ASSET(CharacterModelAsset);
RT_REGISTER_ASSET(WrapperModelAsset);
RT_REGISTER_ASSET(ScissorModelAsset);

} // namespace Orvo::Entity
