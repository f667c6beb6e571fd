#pragma once
// The null render back end: meshes are prepared as the GL back end prepares them, but nothing is uploaded.
// Headless tests and benchmarks build draw lists with it.

#include <memory>
#include <unordered_map>

#include "platform/render/GpuMesh.h"

namespace rt {

class NullMeshSource final : public MeshSource {
public:
    const GpuMesh* Prepare(const std::shared_ptr<Mesh>& mesh) override;

private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        uint64_t revision = 0;
        GpuMesh gpu;
    };
    std::unordered_map<const Mesh*, Entry> meshes_;
    MeshUpload scratch_;
};

} // namespace rt
