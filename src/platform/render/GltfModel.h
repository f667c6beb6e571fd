#pragma once
// glTF 2.0 models (.gltf or .glb): a node hierarchy with meshes, materials and node animations, loaded once
// and copied into the scene as many times as needed (copies share meshes and materials, so they draw
// batched).
//
// Models are read verbatim in the game's axes: y up, the model's front facing +z. glTF's frame is
// right-handed and the world here is left-handed, so reading the same numbers shows the model mirrored
// compared with a glTF viewer — the game's models are authored in the game's axes for exactly this reading
// (tools/gltfkit.py), and a triangle that runs counter-clockwise seen from its front in glTF's frame (glTF's
// front-face rule) runs clockwise seen from its front here, which is this world's rule: indices are kept as
// they are. Texture coordinates are kept too: v = 0 is the top row of the picture, as in glTF and in the
// game's textures.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/render/Material.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"

namespace rt {

class GameObject;
class Transform;

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    int mesh = -1; ///< index into ModelData::meshes, or −1
};

struct ModelMesh {
    std::string name;
    MeshPtr mesh;               ///< one sub-mesh per glTF primitive
    std::vector<int> materials; ///< per sub-mesh: index into ModelData::materials, or −1
};

struct ModelData {
    std::string file;
    std::vector<ModelNode> nodes;
    std::vector<int> roots; ///< nodes of the default scene
    std::vector<ModelMesh> meshes;
    std::vector<MaterialPtr> materials;
    std::vector<AnimationClipPtr> clips;
};
using ModelDataPtr = std::shared_ptr<const ModelData>;

namespace GltfModel {
/// Reads a model; throws std::runtime_error("<file>: <what>") when it is missing or damaged.
ModelDataPtr Load(const std::string& file);
/// Builds the model's hierarchy under `parent` (or at the root): one object per node with its local position,
/// rotation and scale, a MeshFilter and MeshRenderer on every node with a mesh, and an Animator holding the
/// clips on the top object when the model has animations (unless `withAnimator` is false). A model with one
/// root node becomes that node; with several, they go under a new object named after the file.
GameObject& Instantiate(const ModelData& model, Transform* parent = nullptr, bool withAnimator = true);
} // namespace GltfModel

} // namespace rt
