/*
 * Gives a filter its own mesh on demand, spotting a replaced one by comparing addresses.
 */
#include "platform/render/MeshFilter.h"

namespace rt {

const MeshPtr& MeshFilter::mesh() {
    if (!sharedMesh || sharedMesh.get() != own_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        own_ = sharedMesh.get();
    }
    return sharedMesh;
}

} // namespace rt
