/*
 * Fills an engine with a fixed scene that exercises the renderer's different paths: shared meshes
 * and materials, shadows, transparent items and the UI canvas. Camera, light and ground come
 * first, then posts and characters, which use loaded models or code-made shapes, then rope, halo,
 * sparks and the canvas. The small helpers create an object and set up its components in one call.
 * Positions are tied together by plain numbers, so moving the posts or characters also affects
 * where the rope and halo appear to belong.
 */
#include "platform/render/gl/RenderTestScene.h"

#include <cmath>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/GltfModel.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rt {

namespace {
MaterialPtr Colour(const char* name, Rgba c, bool transparent = false) {
    MaterialDesc d;
    d.name = name, d.color = c, d.transparent = transparent;
    return Material::Create(d);
}

// The position is local: relative to parent when there is one, otherwise in the world. The mesh
// and material are shared, not copied per object, so repeated calls with the same pointers can be
// drawn as instances.
GameObject& MeshObject(Engine& e, const char* name, const MeshPtr& mesh, const MaterialPtr& m, Vec3 pos,
                       Transform* parent = nullptr) {
    GameObject& o = e.CreateObject(name, parent);
    o.transform().SetLocalPosition(pos);
    o.AddComponent<MeshFilter>().sharedMesh = mesh;
    o.AddComponent<MeshRenderer>().SetSharedMaterial(m);
    return o;
}

// Anchors are fractions of the parent's rectangle. With equal anchors, size is the element's own
// size; with anchors 0 and 1 it is added to the parent's, so a size of 0 fills the parent exactly.
RectTransform& Rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = anchorMin, r.anchorMax = anchorMax, r.anchoredPosition = pos, r.sizeDelta = size;
    return r;
}
} // namespace

// The engine owns what is created here, each object in its own allocation, so the references below
// stay valid while more objects are added. Counts of zero or less simply leave out the posts or
// characters.
void BuildRenderTestScene(Engine& e, RenderTestSceneSize size) {
    GameObject& rig = e.CreateObject("CameraRig");
    GameObject& camObj = e.CreateObject("Main Camera", &rig.transform());
    // The rig stays at the origin, so these local values are also the world pose. Looking down 56
    // degrees from 17 up and 11 back, the view's centre meets the ground near z = 0.47, about the
    // middle of the field.
    camObj.transform().SetLocalPosition({0, 17, -11});
    camObj.transform().SetLocalRotation(Quat::Euler(56, 0, 0));
    camObj.AddComponent<Camera>().fieldOfView = 55;

    GameObject& sun = e.CreateObject("Directional Light");
    sun.transform().SetRotation(Quat::Euler(55, -35, 0));
    sun.AddComponent<Light>();

    // Ground: a slab whose top is at y = 0.
    MeshObject(e, "Ground", Primitives::Box({60, 1, 60}), Colour("ground", {0.62f, 0.86f, 0.52f}),
               {0, -0.5f, 0})
        .GetComponent<MeshRenderer>()
        ->shadowCasting = false;

    // Posts on rings: a few shared materials, one shared mesh.
    MeshPtr post = Primitives::Cylinder(0.18f, 1.0f, 10);
    // These plain colours serve the code-made shapes and are replaced by atlas materials when the
    // models load.
    MaterialPtr neutral = Colour("post", {0.95f, 0.95f, 0.97f});
    const Rgba colours[4] = {
        {0.95f, 0.30f, 0.35f}, {0.25f, 0.55f, 0.98f}, {1.0f, 0.78f, 0.2f}, {0.6f, 0.35f, 0.9f}};
    MaterialPtr taken[4];
    for (int i = 0; i < 4; ++i)
        taken[i] = Colour("taken", colours[i]);
    // Null means that the code-made shape is used; the loops below test these pointers and not
    // contentRoot.
    ModelDataPtr postModel, characterModel;
    if (!size.contentRoot.empty()) {
        try {
            postModel = GltfModel::Load(size.contentRoot + "/models/post.gltf");
            characterModel = GltfModel::Load(size.contentRoot + "/models/character.gltf");
            const char* atlases[4] = {"red", "blue", "yellow", "berry"};
            for (int i = 0; i < 4; ++i) {
                MaterialDesc d;
                d.name = atlases[i];
                d.texture = Texture::Load(size.contentRoot + "/textures/atlas_" + atlases[i] + ".png");
                taken[i] = Material::Create(d);
            }
            MaterialDesc d;
            d.texture = Texture::Load(size.contentRoot + "/textures/atlas_neutral.png");
            neutral = Material::Create(d);
        } catch (const std::exception&) {
            // The post model may have loaded before the failure, so both are cleared together to
            // keep models and code-made shapes from mixing.
            postModel = characterModel = nullptr; // fall back to code-made shapes
        }
    }
    // Places a copy of a loaded model, which must not be null, and gives all renderers in its
    // hierarchy the same material, replacing what the model file assigned.
    auto withModel = [&](const ModelDataPtr& model, const MaterialPtr& m, Vec3 pos) -> GameObject& {
        GameObject& o = GltfModel::Instantiate(*model);
        o.transform().SetPosition(pos);
        for (MeshRenderer* r : o.transform().GetComponentsInChildren<MeshRenderer>())
            r->SetSharedMaterial(m);
        return o;
    };
    // The side of the smallest square grid that holds all posts: 300 gives 18, filled row by row
    // with the last rows left short. With no posts it is 0, but then the loop that divides by it
    // does not run.
    int side = int(std::ceil(std::sqrt(float(size.posts))));
    for (int i = 0; i < size.posts; ++i) {
        // The shipped post is wider than the code-made one: space them as a level does.
        const float spacing = postModel ? 2.6f : 1.6f;
        // Subtracting half of side - 1 centres the grid on the origin. With 18 to a side, x runs
        // from -13.6 to 13.6 at spacing 1.6 and to 22.1 at 2.6, both inside the slab's half width
        // of 30.
        float x = (float(i % side) - float(side - 1) * 0.5f) * spacing,
              z = (float(i / side) - float(side - 1) * 0.5f) * spacing;
        // Every seventh post is coloured, cycling through the four: posts 0, 7, 14 and 21 take
        // colours 0 to 3 and post 28 starts again.
        MaterialPtr m = (i % 7 == 0) ? taken[(i / 7) % 4] : neutral;
        if (postModel)
            withModel(postModel, m, {x, 0, z});
        else
            MeshObject(e, "Post", post, m, {x, 0, z});
    }

    // Characters: capsules with a nose showing where they face.
    MeshPtr body = Primitives::Capsule(0.35f, 1.4f, 14, 4);
    MeshPtr nose = Primitives::Box({0.2f, 0.2f, 0.3f});
    for (int i = 0; i < size.characters; ++i) {
        // Characters stand evenly on a circle of radius 4 around (0.8, 0.8). Four of them at post
        // spacing 1.6 and an even side land between posts: the first at x = 4.8, with its
        // neighbours at 4.0 and 5.6.
        float a = float(i) / float(std::max(1, size.characters)) * 2 * kPi;
        Vec3 p{std::cos(a) * 4.0f + 0.8f, 0, std::sin(a) * 4.0f + 0.8f};
        if (characterModel) {
            withModel(characterModel, taken[i % 4], p)
                .transform()
                .SetRotation(Quat::Euler(0, float(i) * 90.0f, 0));
            continue;
        }
        // Only the first is named Player; the others share one name, so a search by name cannot
        // tell them apart.
        GameObject& c = MeshObject(e, i == 0 ? "Player" : "Opponent", body, taken[i % 4], p);
        c.transform().SetRotation(Quat::Euler(0, float(i) * 90.0f, 0));
        // As a child it turns with the body, and its local offset along z marks the facing side.
        MeshObject(e, "Nose", nose, neutral, {0, 1.05f, 0.35f}, &c.transform());
    }

    // A rope from the player around a few posts; drawn in the transparent queue like the game's rope.
    GameObject& rope = e.CreateObject("Rope");
    // The first point lies 0.4 above the first character's position, (4.8, 0, 0.8). The points are
    // fixed, so the rope does not follow if that character is moved.
    auto& line = rope.AddComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.22f;
    // The colour is fully opaque; it is the transparent flag that selects the queue.
    line.SetSharedMaterial(Colour("rope", colours[0].WithAlpha(1.0f), true));
    line.SetPositions(std::vector<Vec3>{{4.8f, 0.4f, 0.8f},
                                        {4.0f, 0.4f, 4.0f},
                                        {0.0f, 0.4f, 5.6f},
                                        {-3.2f, 0.4f, 3.2f},
                                        {-4.0f, 0.4f, -1.6f}});

    // A halo under a post and a burst of sparks.
    GameObject& halo = e.CreateObject("Halo");
    // Raised 0.02 above the ground's top so that the two surfaces do not fight for the same depth.
    // With 18 posts to a side at spacing 1.6, a post stands at exactly this x and z.
    halo.transform().SetPosition({0.8f, 0.02f, 0.8f});
    auto& s = halo.AddComponent<SpriteRenderer>();
    s.size = {1.2f, 1.2f};
    s.color = colours[1].WithAlpha(0.6f);
    GameObject& sparks = e.CreateObject("Sparks");
    sparks.transform().SetPosition({-2.4f, 0.5f, 0.8f});
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.burstCount = 30, ps.lifetime = 5, ps.gravity = -1, ps.speed = 1.5f;
    ps.startColor = colours[2];

    // UI: a title, a start button and a bar.
    GameObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>().matchWidthOrHeight = 0;
    GameObject& panel = e.CreateObject("StartPanel", &canvas.transform());
    // Stretched over the whole canvas, so the title and the button are anchored to the screen's
    // edges.
    Rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& title = e.CreateObject("LevelText", &panel.transform());
    // Anchored to the middle of the top edge; y grows upward, so -260 is below it. The button does
    // the same from the bottom edge with +360.
    Rect(title, {0.5f, 1}, {0.5f, 1}, {0, -260}, {900, 160});
    auto& t = title.AddComponent<Text>();
    t.text = "LEVEL 1", t.fontSize = 120;
    GameObject& button = e.CreateObject("StartButton", &panel.transform());
    Rect(button, {0.5f, 0}, {0.5f, 0}, {0, 360}, {560, 170});
    button.AddComponent<Image>().color = {1.0f, 0.55f, 0.2f};
    button.AddComponent<Button>();
    GameObject& label = e.CreateObject("Label", &button.transform());
    // Fills the button, so the text area follows the button's size.
    Rect(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label.AddComponent<Text>().text = "TAP TO PLAY";
    label.GetComponent<Text>()->fontSize = 70;
    GameObject& bar = e.CreateObject("Bar", &canvas.transform());
    Rect(bar, {0, 1}, {0, 1}, {240, -120}, {400, 50});
    auto& img = bar.AddComponent<Image>();
    // Partly filled to take the renderer's cut-off path: 240 of the bar's 400 units are shown.
    img.color = colours[1], img.type = ImageType::Filled, img.fillAmount = 0.6f;
}

} // namespace rt
