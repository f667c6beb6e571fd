#include "platform/render/NullMeshSource.h"

namespace rt {

const GpuMesh* NullMeshSource::Prepare(const std::shared_ptr<Mesh>& m) {
    if (!m || m->vertices.empty()) return nullptr;
    Entry& e = meshes_[m.get()];
    if (e.source.lock() != m) e.revision = 0; // a new mesh at a freed one's address
    if (e.revision != m->Revision()) {
        e.source = m;
        e.revision = m->Revision();
        PrepareMeshUpload(*m, scratch_, e.gpu);
    }
    return e.gpu.subMeshes.empty() ? nullptr : &e.gpu;
}

} // namespace rt
