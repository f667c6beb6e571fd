// Scene and template loading: fields, references by path, templates by id, and one clear line per error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/Content.h"
#include "platform/assets/PreparedTemplate.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace {

// The tests write small JSON files into a temporary folder, point a ContentStore at it, build a
// scene and look at the resulting objects or at the text of the error. Two components stand in for
// game code: Probe takes each kind of field the reader offers but is not copyable, while CopyProbe
// can be cloned and counts its Awake calls. That difference decides whether a template is copied
// from a kept object or built again from its file. Most error tests go through BuildError, which
// turns a failed build into a string and a good one into an empty string.
struct Probe : rt::Component {
    float speed = 1;
    int count = 0;
    rt::Vec3 offset{};
    std::string label;
    rt::Ref<rt::Transform> target;
    rt::Ref<Probe> peer;
    rt::TemplatePtr spawn;
    std::string later; ///< a template id the game would load through the asset store
    bool targetSetAtAwake = false;
    void Awake() override { targetSetAtAwake = bool(target); }
};
// The names read here are the ones a Probe accepts in JSON: a misspelt "sped" is reported as an
// unknown field. A field absent from the JSON keeps its value, which is how an override can change
// count alone and leave label as the template set it.
RT_REGISTER_COMPONENT(Probe, [](rt::ContentReader& r, Probe& c) {
    r.Field("speed", c.speed);
    r.Field("count", c.count);
    r.Field("offset", c.offset);
    r.Field("label", c.label);
    r.Reference("target", c.target);
    r.Reference("peer", c.peer);
    r.Template("spawn", c.spawn);
    r.TemplateId("later", c.later);
});

/// A component copied with its object: counts its Awake calls, its reference points into the copy.
struct CopyProbe : rt::Component {
    std::string label;
    rt::Ref<rt::Transform> target;
    int awakes = 0;
    /// When set, every Awake adds its label here.
    static inline std::vector<std::string>* awakeLog = nullptr;
    // Counting and logging happen in Awake itself, so an object that is switched off or only kept
    // as a source leaves no trace in either.
    void Awake() override {
        ++awakes;
        if (awakeLog) awakeLog->push_back(label);
    }
    RT_CLONEABLE(CopyProbe)
    CopyProbe() = default;
    // Written by hand so that awakes is left out: a copy starts at zero and its count is its own,
    // not the source's. The target still points into the source's objects after this constructor.
    CopyProbe(const CopyProbe& o) : rt::Component(o), label(o.label), target(o.target) {}
    // Second half of the copy: the target taken over from the source is exchanged for its
    // counterpart in the new objects. Without it a copy's target would be the Tip of the source.
    void RemapReferences(const rt::CloneMap& map) override { target = map.Map(target); }
};
RT_REGISTER_COMPONENT(CopyProbe, [](rt::ContentReader& r, CopyProbe& c) {
    r.Field("label", c.label);
    r.Reference("target", c.target);
});

/// A content folder in a temporary directory.
struct Folder {
    std::filesystem::path root;
    // The path depends only on the seed and the running test's name, so a Folder must be made
    // inside a test, and two in one test share the same directory. They must therefore not be
    // alive together: the loops and blocks below let one be destroyed before the next is made.
    Folder() {
        root = std::filesystem::temp_directory_path() /
               ("lassoland-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run can leave the same directory behind, and old files in it could hide a
        // "file not found" case.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    ~Folder() { std::filesystem::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        // Ids may contain folders, as in templates/models/a.json, and an output stream does not
        // create missing directories.
        std::filesystem::create_directories((root / rel).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a store opens the file.
        std::ofstream(root / rel) << text;
    }
};

// Builds the scene in an engine of its own, so that nothing loaded by an earlier call is reused
// and a rewritten file is read afresh. Index 1 is the second name in scenes/index.json, b.json in
// these tests. Only ContentError is turned into text; another exception leaves the function and
// fails the test.
std::string BuildError(Folder& f, int index = 1) {
    rt::Engine engine;
    auto& store = engine.Get<rt::ContentStore>();
    store.SetRoot(f.root.string());
    try {
        store.BuildScene(index);
    } catch (const rt::ContentError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ContentLoading, FieldsReferencesAndTemplates) {
    Folder f;
    // Scene a.json is listed but never written: building index 1 needs only b.json, so an absent
    // neighbour is no error.
    f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
    f.Write("templates/thing.json", R"({"name": "Thing", "children": [{"name": "Tip", "position": [0, 2, 0]}],
        "components": [{"type": "Probe", "target": {"object": "Tip"}, "label": "from template"}]})");
    // Holder comes before Later on purpose: its target does not exist yet when its own component
    // is read. A path with a leading slash is looked up from the scene's roots, one without, like
    // "Tip" in the template, from the object that holds the component.
    f.Write("scenes/b.json", R"({"objects": [
        {"name": "Holder", "position": [1, 0, 0], "children": [{"name": "Inner"}],
         "components": [{"type": "Probe", "speed": 2.5, "count": 3, "offset": [1, 2, 3],
                         "target": {"object": "/Later/Leaf"}, "spawn": {"template": "thing"}}]},
        {"name": "Later", "children": [{"name": "Leaf"}]},
        {"template": "thing", "name": "Placed", "position": [5, 0, 5],
         "components": [{"type": "Probe", "override": true, "count": 9}]}
    ]})");
    rt::Engine engine;
    auto& store = engine.Get<rt::ContentStore>();
    store.SetRoot(f.root.string());
    store.BuildScene(1);

    auto* holder = engine.FindByPath("/Holder")->GetComponent<Probe>();
    EXPECT_EQ(holder->speed, 2.5f);
    EXPECT_EQ(holder->count, 3);
    EXPECT_EQ(holder->offset, rt::Vec3(1, 2, 3));
    EXPECT_EQ(holder->target.Get(), &engine.FindByPath("/Later/Leaf")->transform()) << "forward reference";
    EXPECT_TRUE(holder->targetSetAtAwake) << "references resolve before anything is awoken";
    ASSERT_TRUE(holder->spawn);

    auto* placed = engine.FindByPath("/Placed")->GetComponent<Probe>();
    EXPECT_EQ(placed->count, 9) << "override of the template's component";
    EXPECT_EQ(placed->label, "from template");
    // Tip sits 2 above its parent, and the scene places that parent at (5, 0, 5), so the world
    // position is (5, 2, 5). A reference to some other Tip would give another place.
    EXPECT_EQ(placed->target->position(), rt::Vec3(5, 2, 5)) << "relative reference inside the template";

    rt::GameObject& copy =
        rt::Content::Instantiate(holder->spawn, &engine.FindByPath("/Holder")->transform());
    EXPECT_EQ(copy.transform().parent(), &engine.FindByPath("/Holder")->transform());
    // Placed has a Tip of its own by now, so the comparison is by address with the child of this
    // very copy.
    EXPECT_EQ(copy.GetComponent<Probe>()->target.Get(), copy.transform().Find("Tip"));
}

// Copies from a prepared template are what Content::Instantiate makes: awake once each, their references in
// themselves, the template's own switch kept; the original is never awoken and goes with the preparation. A
// template with a component that is not copied falls back to building from the file.
TEST(ContentLoading, PreparedTemplateCopiesAreThoseOfTheTemplate) {
    Folder f;
    f.Write("templates/copied.json",
            R"({"name": "Copied", "children": [{"name": "Tip", "position": [0, 2, 0]}],
        "components": [{"type": "CopyProbe", "label": "L", "target": {"object": "Tip"}}]})");
    f.Write("templates/off.json",
            R"({"name": "Off", "active": false, "components": [{"type": "CopyProbe"}]})");
    f.Write("templates/plain.json", R"({"name": "Plain", "children": [{"name": "Tip"}],
        "components": [{"type": "Probe", "label": "P", "target": {"object": "Tip"}}]})");
    rt::Engine engine;
    auto& store = engine.Get<rt::ContentStore>();
    store.SetRoot(f.root.string());
    rt::GameObject& holder = engine.CreateObject("Holder");
    // Moved off the origin so that the copies' world positions show their parent: Tip at (0, 2, 0)
    // ends up at (1, 2, 0).
    holder.transform().SetPosition({1, 0, 0});

    std::vector<rt::GameObject*> copies;
    {
        // The preparation puts its original under the given parent, switched off so that it does
        // not awake, and takes it away when the block ends. The copies must outlive it.
        rt::PreparedTemplate prepared(store.LoadTemplate("copied"), &holder.transform());
        ASSERT_EQ(holder.transform().childCount(), 1);
        rt::GameObject& original = holder.transform().GetChild(0)->gameObject();
        EXPECT_FALSE(original.activeSelf());
        for (int i = 0; i < 3; ++i)
            copies.push_back(&prepared.Instantiate(&holder.transform()));
        EXPECT_EQ(original.GetComponent<CopyProbe>()->awakes, 0) << "the original never runs";
    }
    // A frame runs before counting, so that a removal left to the frame's work is done too: one
    // original and three copies come down to three children.
    engine.Frame(1.0f / 60);
    ASSERT_EQ(holder.transform().childCount(), 3) << "the original is gone";
    for (rt::GameObject* c : copies) {
        EXPECT_EQ(c->name(), "Copied");
        EXPECT_TRUE(c->activeInHierarchy());
        auto* probe = c->GetComponent<CopyProbe>();
        ASSERT_TRUE(probe);
        // Exactly one: zero would mean that the copy stayed switched off like the original, two
        // that it was awoken both on copying and in the frame.
        EXPECT_EQ(probe->awakes, 1);
        EXPECT_EQ(probe->label, "L");
        EXPECT_EQ(probe->target.Get(), c->transform().Find("Tip"));
        EXPECT_EQ(probe->target->position(), rt::Vec3(1, 2, 0));
    }

    // The original is switched off in either case, so its state cannot tell what a copy should be.
    // This template is off by itself and its copy stays off, whereas those of "copied" above came
    // out active.
    rt::PreparedTemplate off(store.LoadTemplate("off"), &holder.transform());
    rt::GameObject& offCopy = off.Instantiate(&holder.transform());
    EXPECT_FALSE(offCopy.activeSelf()) << "a template switched off gives copies switched off";
    EXPECT_EQ(offCopy.GetComponent<CopyProbe>()->awakes, 0);

    // Probe has no RT_CLONEABLE, so this preparation has nothing to copy from, yet the caller uses
    // it in the same way and gets an equal result.
    rt::PreparedTemplate plain(store.LoadTemplate("plain"), &holder.transform());
    rt::GameObject& built = plain.Instantiate(&holder.transform());
    auto* probe = built.GetComponent<Probe>();
    ASSERT_TRUE(probe) << "built from the file";
    EXPECT_EQ(probe->label, "P");
    EXPECT_EQ(probe->target.Get(), built.transform().Find("Tip"));
}

TEST(ContentLoading, ErrorsNameTheFileAndThePath) {
    // Each case is a whole b.json and a part of the message it must cause. The paths count from
    // zero, so objects[1] is the second object.
    struct Case {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "objects[0].components[0].type: unknown component type 'Nope'"},
        {R"({"objects": [{"components": [{"type": "Probe", "speed": "fast"}]}]})",
         "objects[0].components[0].speed: expected a number, found a string"},
        {R"({"objects": [{"components": [{"type": "Probe", "sped": 2}]}]})", "unknown field 'sped'"},
        {R"({"objects": [{"components": [{"type": "Probe", "target": {"object": "/Missing"}}]}]})",
         "objects[0].components[0].target: dangling reference to object '/Missing'"},
        {R"({"objects": [{"name": "Bare"}, {"components": [{"type": "Probe", "peer": {"object": "/Bare"}}]}]})",
         "objects[1].components[0].peer: object has no component of the referenced type"},
        {R"({"objects": [{"components": [{"type": "Probe", "spawn": {"template": "absent"}}]}]})",
         "file not found"},
        {R"({"objects": [{"components": [{"type": "Probe", "spawn": {"template": "../../etc/passwd"}}]}]})",
         "invalid id"},
        {R"({"objects": [ {"name": 1} ]})", "objects[0].name: expected a string"},
        {R"({"objects": [ {"name": "x",} ]})", "malformed JSON"},
    };
    for (const auto& c : cases) {
        Folder f;
        f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
        f.Write("scenes/b.json", c.scene);
        std::string error = BuildError(f);
        // File name and cause are looked for separately, so the wording between them is free. The
        // scene's name must appear even when the fault is in a template's id or file.
        EXPECT_NE(error.find("b.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

// A number beyond a double is malformed JSON; one beyond the float or integer it is read into is out of range
// (it would become infinite, or wrap to another value) — each naming the file and the field.
TEST(ContentLoading, NumbersBeyondTheirRangeAreErrors) {
    // The values sit just past a limit or far beyond it. 1e390 exceeds a double, so the parser
    // itself refuses it; 1e39 and 1e300 fit a double but not a float, whose largest value is about
    // 3.4e38. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, -2147483649 would wrap to
    // 2147483647, and the layer 4294967302 would wrap to a plausible 6.
    struct Case {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"position": [1e390, 0, 0]}]})", "malformed JSON: number overflow"},
        {R"({"objects": [{"components": [{"type": "Probe", "speed": -1e400}]}]})", "malformed JSON"},
        {R"({"objects": [{"components": [{"type": "Probe", "speed": 1e39}]}]})",
         "objects[0].components[0].speed: number out of range"},
        {R"({"objects": [{"components": [{"type": "Probe", "count": 4294967297}]}]})",
         "objects[0].components[0].count: number out of range"},
        {R"({"objects": [{"components": [{"type": "Probe", "count": -2147483649}]}]})",
         "objects[0].components[0].count: number out of range"},
        {R"({"objects": [{"components": [{"type": "Probe", "offset": [0, 1e300, 0]}]}]})",
         "objects[0].components[0].offset: number out of range"},
        {R"({"objects": [{"scale": [1, -3.5e38, 1]}]})", "objects[0].scale: number out of range"},
        {R"({"objects": [{"layer": 4294967302}]})", "objects[0].layer: unknown layer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Folder f;
        f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
        f.Write("scenes/b.json", c.scene);
        std::string error = BuildError(f);
        EXPECT_NE(error.find("b.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// A template that contains itself, directly or through others, and children nested without end are clear
// errors, not a stack overflow.
TEST(ContentLoading, SelfContainingTemplatesAndDeepNestingAreErrors) {
    // A case may need several templates, so it holds pairs of path and text. In the second one the
    // loop passes through a child in a, the root of b and a child in c, so both ways of including
    // a template count. The message lists the ids in the order they were entered and ends with the
    // repeated one.
    struct Case {
        std::vector<std::pair<const char*, std::string>> files;
        const char* expected;
    } cases[] = {
        {{{"templates/a.json", R"({"name": "A", "children": [{"template": "a"}]})"}},
         "template 'a' contains itself (a → a)"},
        {{{"templates/a.json", R"({"children": [{"name": "X", "children": [{"template": "b"}]}]})"},
          {"templates/b.json", R"({"template": "c"})"},
          {"templates/c.json", R"({"children": [{"template": "a"}]})"}},
         "template 'a' contains itself (a → b → c → a)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Folder f;
        f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
        // The template is included below Holder, not at the root, yet the reported chain starts at
        // a: ordinary objects are not part of it.
        f.Write("scenes/b.json", R"({"objects": [{"name": "Holder", "children": [{"template": "a"}]}]})");
        for (const auto& [file, text] : c.files)
            f.Write(file, text);
        std::string error = BuildError(f);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    // A template that names itself in a field is fine: it is only copied when the game asks.
    {
        // A trial build of a meets the same spawn field again, so the empty error also shows that
        // checking ends. The block removes this folder before the next one takes the same path.
        Folder f;
        f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
        f.Write("templates/a.json", R"({"components": [{"type": "Probe", "spawn": {"template": "a"}}]})");
        f.Write("scenes/b.json", R"({"objects": [{"template": "a"}]})");
        EXPECT_EQ(BuildError(f), "");
    }
    // Ten thousand levels of children in a scene, and a chain of a hundred templates each holding the next.
    std::string deep = R"({"name": "leaf"})";
    // Each pass wraps the text so far in one more parent, so the leaf ends up innermost.
    for (int i = 0; i < 10000; ++i)
        deep = R"({"children": [)" + deep + "]}";
    Folder f;
    f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
    f.Write("scenes/b.json", R"({"objects": [)" + deep + "]}");
    std::string error = BuildError(f);
    EXPECT_NE(error.find("b.json: objects[0]"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    // One step ".children[0]" takes 12 characters, so a path written out for 10000 levels would be
    // some 120000 long. The limit makes sure that the message shortens it.
    EXPECT_LT(error.size(), 400u) << "one short line: " << error;
    // t0 to t99 each hold the next and t100 ends the chain, so no template repeats and no file is
    // absent: depth is the only thing left to fail. Each file is shallow by itself, so the depth
    // has to be counted across templates.
    for (int i = 0; i < 100; ++i)
        f.Write("templates/t" + std::to_string(i) + ".json",
                R"({"children": [{"template": "t)" + std::to_string(i + 1) + R"("}]})");
    f.Write("templates/t100.json", R"({"name": "end"})");
    f.Write("scenes/b.json", R"({"objects": [{"template": "t0"}]})");
    error = BuildError(f);
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

// Templates the game copies only later — from a field, or by id through the asset store — are built once as a
// trial while the scene is built, so a broken file, texture or model in them stops the level before play.
TEST(ContentLoading, TemplatesCopiedLaterAreCheckedWhenTheSceneIsBuilt) {
    // The missing picture is on a child, so a check that read only the template's root would not
    // find it.
    const std::string broken = R"({"name": "Burst", "children": [{"name": "Spark", "components": [
        {"type": "ParticleSystem", "sprite": "textures/missing.png"}]}]})";
    // The cases cover both ways of naming a template, a spawn field and a plain id in later, and
    // three kinds of failure: a missing picture, bad JSON and no file at all. In the last case
    // burst.json is written but the scene does not name it.
    struct Case {
        const char* scene;
        std::string burst;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"components": [{"type": "Probe", "spawn": {"template": "burst"}}]}]})", broken,
         "missing.png"},
        {R"({"objects": [{"components": [{"type": "Probe", "later": "burst"}]}]})", broken, "missing.png"},
        {R"({"objects": [{"components": [{"type": "Probe", "later": "burst"}]}]})",
         R"({"position": [0, 1e390, 0]})", "burst.json: malformed JSON"},
        {R"({"objects": [{"components": [{"type": "Probe", "later": "absent"}]}]})", "{}", "absent.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Folder f;
        f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
        f.Write("scenes/b.json", c.scene);
        f.Write("templates/burst.json", c.burst);
        std::string error = BuildError(f);
        // The message must lead from the scene's field to the cause, so that the author of the
        // level finds the place that names the template. The path stops at the dot because the
        // field is spawn in one case and later in the others.
        EXPECT_NE(error.find("b.json: objects[0].components[0]."), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    // A sound template is built as a trial, never awoken, and gone: references to the scene it will be copied
    // into, or to its own objects, do not fail the trial.
    Folder f;
    f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
    // The target lies within the template and the peer in the scene. Later stands after Holder in
    // the file, so the peer cannot be counted on to exist during a trial.
    f.Write("templates/burst.json", R"({"name": "Burst", "children": [{"name": "Tip"}], "components": [
        {"type": "Probe", "target": {"object": "Tip"}, "peer": {"object": "/Later"}}]})");
    f.Write("scenes/b.json", R"({"objects": [{"name": "Holder", "components": [
        {"type": "Probe", "spawn": {"template": "burst"}, "later": "burst"}]}, {"name": "Later",
        "components": [{"type": "Probe"}]}]})");
    rt::Engine engine;
    auto& store = engine.Get<rt::ContentStore>();
    store.SetRoot(f.root.string());
    store.BuildScene(1);
    engine.Frame(1 / 60.f);
    // Holder and Later are the only roots and carry one Probe each; a trial left behind would make
    // three of either.
    EXPECT_EQ(engine.RootObjects().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 2u);
    rt::GameObject& copy =
        rt::Content::Instantiate(engine.FindByPath("/Holder")->GetComponent<Probe>()->spawn);
    // The peer is resolved for a real copy, although the trial was allowed to go without it.
    EXPECT_TRUE(copy.GetComponent<Probe>()->peer);
}

// A checked template that copies itself and refers only to its own objects is kept, out of the scene, as the
// prototype of its copies: they are what building the file gives (names, places, switches, references, the
// order of Awake), after a reload of the scene too. One that refers outside itself, or holds a component that
// is not copied, is built from the file each time.
TEST(ContentLoading, CheckedTemplatesAreCopiedFromAKeptPrototype) {
    Folder f;
    f.Write("scenes/index.json", R"({"scenes": ["a.json", "b.json"]})");
    // Made to qualify for copying while covering what a copy could get wrong: a reference to a
    // child, a child switched off, and a nested template whose name and position are replaced by
    // the outer file.
    f.Write("templates/kept.json", R"({"name": "Kept", "components": [
        {"type": "CopyProbe", "label": "root", "target": {"object": "Tip"}}], "children": [
        {"name": "Tip", "position": [0, 2, 0], "components": [{"type": "CopyProbe", "label": "tip"}]},
        {"name": "Off", "active": false, "components": [{"type": "CopyProbe", "label": "off"}]},
        {"template": "leaf", "name": "Nested", "position": [1, 0, 0]}]})");
    f.Write("templates/leaf.json",
            R"({"name": "Leaf", "components": [{"type": "CopyProbe", "label": "leaf"}]})");
    f.Write("templates/outside.json", R"({"name": "Outside", "components": [
        {"type": "CopyProbe", "target": {"object": "/Holder"}}]})");
    f.Write("templates/plain.json", R"({"name": "Plain", "components": [{"type": "Probe"}]})");
    // A Probe can name two templates, one in spawn and one in later, so a second Probe is needed
    // to have all three checked.
    f.Write("scenes/b.json", R"({"objects": [{"name": "Holder", "position": [0, 0, 5], "components": [
        {"type": "Probe", "spawn": {"template": "kept"}, "later": "outside"},
        {"type": "Probe", "later": "plain"}]}]})");
    std::vector<std::string> log;
    CopyProbe::awakeLog = &log;
    // The log pointer is static and would outlive this test. The guard clears it even when an
    // ASSERT returns early, and being declared after log it is destroyed first, so the pointer
    // never refers to a dead vector.
    struct Reset {
        ~Reset() { CopyProbe::awakeLog = nullptr; }
    } reset;
    // What the file builds, with nothing kept (no check runs in this engine): the children's name, switch
    // and place, and the order of Awake.
    struct Child {
        std::string name;
        bool active;
        rt::Vec3 position;
    };
    std::vector<Child> children;
    {
        // The yardstick is made through Instantiate alone, without building a scene. Its engine
        // ends with this block, before the one under test is created.
        rt::Engine reference;
        auto& fresh = reference.Get<rt::ContentStore>();
        fresh.SetRoot(f.root.string());
        rt::GameObject& built = fresh.Instantiate(fresh.LoadTemplate("kept"));
        for (const rt::Transform* c : built.transform().children())
            children.push_back({c->gameObject().name(), c->gameObject().activeSelf(), c->localPosition()});
    }
    const std::vector<std::string> builtLog = log;
    // Parents awake before their children, and children in file order. "off" is absent because its
    // object is inactive.
    ASSERT_EQ(builtLog, (std::vector<std::string>{"root", "tip", "leaf"}));
    ASSERT_EQ(children.size(), 3u);
    log.clear();

    rt::Engine engine;
    auto& store = engine.Get<rt::ContentStore>();
    store.SetRoot(f.root.string());
    // From here LoadSceneNow(1) builds its scene from this store's files, and with it runs the
    // check that makes the prototypes.
    rt::Content::UseForScenes(engine);

    // The second pass loads the scene over the copies made in the first. The single root expected
    // below shows that they are gone, and the kept prototype must work just as well.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        engine.LoadSceneNow(1);
        engine.Frame(1 / 60.f);
        const rt::TemplatePtr kept = store.LoadTemplate("kept");
        ASSERT_TRUE(store.PrototypeOf(kept));
        EXPECT_EQ(store.PrototypeOf(store.LoadTemplate("outside")), nullptr) << "refers to the scene";
        EXPECT_EQ(store.PrototypeOf(store.LoadTemplate("plain")), nullptr) << "Probe is not copied";
        EXPECT_EQ(engine.RootObjects().size(), 1u) << "the prototype is not in the scene";
        EXPECT_TRUE(engine.FindObjectsOfType<CopyProbe>().empty());
        EXPECT_TRUE(log.empty()) << "the prototype is never awoken";

        // Fetched anew in each pass, since a reload replaces the scene's objects and the earlier
        // Holder no longer exists.
        rt::Transform& holder = engine.FindByPath("/Holder")->transform();
        rt::GameObject& copy = rt::Content::Instantiate(kept, &holder);
        EXPECT_EQ(log, builtLog) << "Awake in the order of a build from the file";
        log.clear();
        EXPECT_EQ(copy.transform().parent(), &holder);
        ASSERT_EQ(size_t(copy.transform().childCount()), children.size());
        // Order matters as well as content: child i of the copy is compared with child i of the
        // build from the file.
        for (size_t i = 0; i < children.size(); ++i) {
            const rt::GameObject& c = copy.transform().GetChild(int(i))->gameObject();
            EXPECT_EQ(c.name(), children[i].name);
            EXPECT_EQ(c.activeSelf(), children[i].active);
            EXPECT_EQ(c.transform().localPosition(), children[i].position);
        }
        EXPECT_EQ(copy.GetComponent<CopyProbe>()->target.Get(), copy.transform().Find("Tip"));
        // Tip's own (0, 2, 0) is added to Holder's (0, 0, 5).
        EXPECT_EQ(copy.GetComponent<CopyProbe>()->target->position(), rt::Vec3(0, 2, 5));

        // With a position given and no parent, the copy's root goes to (3, 0, 0) in the world.
        rt::GameObject& placed = store.Instantiate(kept, {3, 0, 0}, rt::Quat(), nullptr);
        EXPECT_EQ(placed.transform().position(), rt::Vec3(3, 0, 0));
        EXPECT_EQ(placed.GetComponent<CopyProbe>()->awakes, 1);
        log.clear();

        rt::GameObject& outside = rt::Content::Instantiate(store.LoadTemplate("outside"));
        // The address must be that of the Holder of this pass, so the path "/Holder" has to be
        // looked up again for each copy.
        EXPECT_EQ(outside.GetComponent<CopyProbe>()->target.Get(), &holder) << "built from the file";
        EXPECT_TRUE(rt::Content::Instantiate(store.LoadTemplate("plain")).GetComponent<Probe>());
        // These copies have logged their own Awake calls. Without the clearing, the next pass
        // would find them and take the prototype for awoken.
        log.clear();
    }
}

// Requests return a handle at once and answer through a callback in a later frame. The handle
// keeps the load held until it is released.
TEST(AssetStore, LoadsCompleteOnALaterFrameAndMissingOnesReportNull) {
    Folder f;
    f.Write("templates/models/a.json", R"({"name": "A"})");
    rt::Engine engine;
    engine.Get<rt::ContentStore>().SetRoot(f.root.string());
    auto& store = engine.Get<rt::AssetStore>();
    rt::TemplatePtr got, missing;
    // A null result looks the same as no answer yet, so the flag records that the callback for the
    // missing template did run.
    bool missingDone = false;
    uint64_t h = store.LoadAsync("models/a", [&](rt::TemplatePtr t) { got = t; });
    store.LoadAsync("models/none", [&](rt::TemplatePtr t) { missing = t, missingDone = true; });
    EXPECT_FALSE(got) << "never inside the request";
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    ASSERT_TRUE(got);
    EXPECT_TRUE(missingDone);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(store.IsHeld(h));
    store.Release(h);
    // Releasing a handle again, or releasing zero, does nothing and is not counted, so the total
    // of three calls is 1.
    store.Release(h);
    store.Release(0);
    EXPECT_FALSE(store.IsHeld(h));
    EXPECT_EQ(store.Releases(), 1);
}
