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

private:
    rt::MeshFilter* _filter = nullptr;
    rt::MeshPtr _mesh;
};

} // namespace Orvo
