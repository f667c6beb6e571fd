#pragma once
// Points every texture coordinate of a ground mesh at the neutral patch of the ground atlas.

#include "platform/runtime/Component.h"
#include "platform/runtime/Mesh.h"

namespace rt {
class MeshFilter;
}

namespace Orvo {

class UVChanger : public rt::Component {
public:
    void Start() override;

    RT_CLONEABLE(UVChanger)
    UVChanger() = default;
    /// A copy finds its filter and makes its own mesh when it starts.
    UVChanger(const UVChanger& o) : Component(o) {}

private:
    rt::MeshFilter* _filter = nullptr;
    rt::MeshPtr _mesh;
};

} // namespace Orvo
