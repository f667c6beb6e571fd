#pragma once
// Marks an area object with the character whose area it is; copies of an area object show their own copy of
// the colour material with the base texture shifted, so they read as the area's edge.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class CharacterAreaCreator;

class AreaMesh : public rt::Component {
public:
    /// The character whose area this is.
    rt::Ref<CharacterAreaCreator> areaCreator;

    /// Puts the object on the area layer and gives its renderer an offset copy of its material, if any.
    void Awake() override;

    RT_CLONEABLE(AreaMesh)
    AreaMesh() = default;
    AreaMesh(const AreaMesh& o) : rt::Component(o), areaCreator(o.areaCreator) {}
};

} // namespace Orvo
