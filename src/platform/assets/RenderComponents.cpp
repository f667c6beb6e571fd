// Content loaders of the rendering components.
//
//   {"type": "MeshFilter", "mesh": {"primitive": "box", "size": [40, 1, 40]}}  // also cylinder, capsule,
//   plane
//   {"type": "MeshFilter", "mesh": {"model": "models/post.gltf", "name": "Post"}}  // a mesh of a model (the
//                                                                                // first without a name)
//   {"type": "MeshRenderer", "material": {"material": "post_neutral"}, "shadowCasting": false}
//   {"type": "ModelView", "model": "models/tree_round.gltf"}            // the whole model under the object
//   {"type": "LineRenderer", "material": {"material": "rope"}, "startWidth": 0.2, "endWidth": 0.2}
//   {"type": "SpriteRenderer", "sprite": "textures/halo.png", "size": [1.5, 1.5], "facing": "Ground"}
//   {"type": "ParticleSystem", "burstCount": 24, "lifetime": 0.6, "sprite": "textures/spark.png"}
//   {"type": "Camera", "fieldOfView": 55}, {"type": "Light", "intensity": 1, "ambientColor": "#8c94a6"}

#include "platform/assets/RenderComponents.h"

#include <filesystem>
#include <map>

#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelView.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteRenderer.h"

namespace rt {

namespace {

/// Models and primitive meshes read so far: every post shares one mesh, so posts draw batched.
struct RenderContentCache final : Subsystem {
    explicit RenderContentCache(Engine&) {}
    std::map<std::string, ModelDataPtr> models;
    // Keyed by the text of kind and dimensions that ReadMesh puts together.
    std::map<std::string, MeshPtr> primitives;
};

// Accepts relative ids with forward slashes, such as "models/post.gltf". Parts are compared whole,
// so "a..b.png" passes while "models/../x.gltf" is refused, even though it would end up inside the
// folder.
bool SafeId(const std::string& id) {
    if (id.empty() || id[0] == '/' || id.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(id))
        if (part == "..") return false;
    return true;
}

// A read without an owning object falls back to the current engine, so the caches are reachable
// there too.
Engine& EngineOf(ContentReader& r) {
    return r.Owner() ? r.Owner()->engine() : Engine::Current();
}

// Reports a load error through the reader, so a bad id or a damaged file is tied to the content
// being read.
ModelDataPtr ReadModel(ContentReader& r, const char* field) {
    std::string id;
    r.Field(field, id);
    try {
        return LoadModel(EngineOf(r), id);
    } catch (const std::exception& e) {
        r.Fail(e.what());
    }
    return nullptr;
}

// Materials are set only when their field is present, so a description that leaves them out keeps
// those the component already has. With both fields given, "material" is applied after the list.
void ReadRenderer(ContentReader& r, Renderer& c) {
    if (r.Has("materials")) {
        std::vector<MaterialPtr> ms;
        r.Materials("materials", ms);
        c.SetSharedMaterials(std::move(ms));
    }
    if (r.Has("material")) {
        MaterialPtr m;
        r.Material("material", m);
        c.SetSharedMaterial(std::move(m));
    }
    r.Field("shadowCasting", c.shadowCasting);
    r.Field("receiveShadows", c.receiveShadows);
}

// Looks for "model" first, so a "primitive" beside it is ignored. Within a model the first mesh
// whose name matches wins, and an empty name matches the first mesh of all.
void ReadMesh(ContentReader& r, MeshFilter& f) {
    if (r.Has("model")) {
        ModelDataPtr model = ReadModel(r, "model");
        std::string name;
        r.Field("name", name);
        for (const ModelMesh& m : model->meshes)
            if (name.empty() || m.name == name) {
                f.sharedMesh = m.mesh;
                return;
            }
        r.Fail("model has no mesh named '" + name + "'");
    }
    if (!r.Has("primitive")) r.Fail("a mesh needs a \"model\" or a \"primitive\"");
    int kind = 0;
    r.Enum("primitive", kind, {"box", "cylinder", "capsule", "plane"});
    // Defaults for fields left out: {"primitive": "cylinder"} alone gives radius 0.5, height 2 and
    // 12 segments.
    Vec3 size{1, 1, 1};
    float radius = 0.5f, height = 2.0f;
    int segments = 12;
    r.Field("size", size);
    r.Field("radius", radius);
    r.Field("height", height);
    r.Field("segments", segments);
    // Checked for every primitive, so a box with 2 segments fails too although its shape does not
    // use them.
    if (segments < 3 || segments > 256) r.Fail("segments must be 3..256");
    char key[160];
    // The key holds all the dimensions, including those the kind ignores: a box of size [40, 1,
    // 40] gives "0 40 1 40 0.5 2 12", and the same box with another radius gets an entry of its
    // own. %g keeps six significant digits, so sizes that agree that far share one mesh.
    std::snprintf(key, sizeof key, "%d %g %g %g %g %g %d", kind, size.x, size.y, size.z, radius, height,
                  segments);
    auto& cache = EngineOf(r).Get<RenderContentCache>().primitives;
    // Indexing adds an empty slot for a new key; the switch below fills it through this reference,
    // and later reads with the same key skip the switch.
    MeshPtr& mesh = cache[key];
    if (!mesh) {
        switch (kind) {
        case 0:
            mesh = Primitives::Box(size);
            break;
        case 1:
            mesh = Primitives::Cylinder(radius, height, segments);
            break;
        case 2:
            mesh = Primitives::Capsule(radius, height, segments);
            break;
        default:
            // A plane is square: its side is size.x, and the other two numbers have no effect.
            mesh = Primitives::Plane(size.x);
            break;
        }
    }
    // The component shares the cached mesh, so changing that mesh in place would show on every
    // object using it.
    f.sharedMesh = mesh;
}

} // namespace

// The id is checked before the cache or the disk is touched. Both failures leave as ContentError,
// the first naming the id and the second the full path.
ModelDataPtr LoadModel(Engine& engine, const std::string& id) {
    ContentStore& store = engine.Get<ContentStore>();
    if (!SafeId(id)) throw ContentError(id, "", "not a file under the content folder");
    auto& cache = engine.Get<RenderContentCache>().models;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    ModelDataPtr m;
    try {
        m = GltfModel::Load(store.Root() + "/" + id);
    } catch (const std::runtime_error& e) {
        throw ContentError(store.Root() + "/" + id, "", e.what());
    }
    // Reached only after a successful load, so a failed model is not remembered and the next
    // request reads the file again.
    cache.emplace(id, m);
    return m;
}

RT_REGISTER_COMPONENT(MeshFilter, [](ContentReader& r, MeshFilter& f) {
    // The reader passed on is the one for the nested "mesh" object, so "model", "name" and "size"
    // are looked up there and not on the component.
    r.Record("mesh", [&f](ContentReader& m) { ReadMesh(m, f); });
});

RT_REGISTER_COMPONENT(MeshRenderer, [](ContentReader& r, MeshRenderer& c) { ReadRenderer(r, c); });

RT_REGISTER_COMPONENT(ModelView, [](ContentReader& r, ModelView& c) {
    if (r.Has("model")) c.model = ReadModel(r, "model");
    r.Field("shadowCasting", c.shadowCasting);
});

RT_REGISTER_COMPONENT(LineRenderer, [](ContentReader& r, LineRenderer& c) {
    ReadRenderer(r, c);
    r.Field("useWorldSpace", c.useWorldSpace);
    r.Field("startWidth", c.startWidth);
    r.Field("endWidth", c.endWidth);
    r.Field("widthMultiplier", c.widthMultiplier);
    // Without the field the line keeps the points it has; an empty list is still passed on.
    if (r.Has("positions")) {
        std::vector<Vec3> ps;
        r.Field("positions", ps);
        c.SetPositions(ps);
    }
});

RT_REGISTER_COMPONENT(SpriteRenderer, [](ContentReader& r, SpriteRenderer& c) {
    ReadRenderer(r, c);
    r.Texture("sprite", c.sprite);
    r.Field("color", c.color);
    r.Field("size", c.size);
    r.Enum("facing", c.facing, {"Ground", "Billboard"});
    r.Field("round", c.round);
});

RT_REGISTER_COMPONENT(ParticleSystem, [](ContentReader& r, ParticleSystem& c) {
    ReadRenderer(r, c);
    if (r.Has("sprite")) {
        // A sprite without a material: an unlit transparent one showing it.
        TexturePtr t;
        r.Texture("sprite", t);
        MaterialDesc d;
        d.texture = t;
        d.transparent = true;
        d.lit = false;
        d.name = "particles";
        c.SetSharedMaterial(Material::Create(d));
    }
    r.Field("burstCount", c.burstCount);
    r.Field("lifetime", c.lifetime);
    r.Field("speed", c.speed);
    r.Field("speedSpread", c.speedSpread);
    r.Field("size", c.size);
    r.Field("endSize", c.endSize);
    r.Field("startColor", c.startColor);
    r.Field("endColor", c.endColor);
    r.Field("gravity", c.gravity);
    r.Field("coneAngle", c.coneAngle);
    r.Field("playOnAwake", c.playOnAwake);
    // Tests the component's final value, so a count that was there before this read is checked as
    // well.
    if (c.burstCount < 0 || c.burstCount > 10000) r.Fail("burstCount must be 0..10000");
});

RT_REGISTER_COMPONENT(Camera, [](ContentReader& r, Camera& c) {
    r.Field("fieldOfView", c.fieldOfView);
    r.Field("nearClipPlane", c.nearClipPlane);
    r.Field("farClipPlane", c.farClipPlane);
    r.Field("backgroundColor", c.backgroundColor);
    if (c.fieldOfView <= 0 || c.fieldOfView >= 180) r.Fail("fieldOfView must be between 0 and 180 degrees");
    // Compared once both planes are read, so their order in the file does not matter and changing
    // one is checked against the other's present value. Near 5 with far 5 fails, because far must
    // be the larger.
    if (c.nearClipPlane <= 0 || c.farClipPlane <= c.nearClipPlane)
        r.Fail("clip planes must satisfy 0 < near < far");
});

RT_REGISTER_COMPONENT(Light, [](ContentReader& r, Light& c) {
    r.Field("color", c.color);
    r.Field("intensity", c.intensity);
    r.Field("ambientColor", c.ambientColor);
    r.Field("shadows", c.shadows);
    r.Field("shadowStrength", c.shadowStrength);
});

} // namespace rt
