#pragma once
// Holds the mesh a MeshRenderer on the same object draws.

#include "platform/runtime/Component.h"
#include "platform/runtime/Mesh.h"

namespace rt {

class MeshFilter : public Component {
public:
    /// The mesh shown, possibly shared with other filters and colliders.
    MeshPtr sharedMesh;

    /// The filter's own mesh: a copy of the shared one made on first use (an empty mesh when none is set);
    /// later calls return the same copy until `sharedMesh` is replaced.
    const MeshPtr& mesh();

    RT_CLONEABLE(MeshFilter)
    MeshFilter() = default;
    MeshFilter(const MeshFilter& o) : Component(o), sharedMesh(o.sharedMesh) {}

private:
    Mesh* own_ = nullptr; ///< identity of the copy made by mesh(); compared, never dereferenced
};

} // namespace rt
