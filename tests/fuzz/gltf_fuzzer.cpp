// A glTF model through the model loader, then placed in a scene with the characters' animator controller
// and run for two frames (the animator samples every clip it plays), with every channel also sampled at its
// ends and in between. Input starting with "glTF" is read as a binary .glb, anything else as .gltf text.
// A loader error naming the file is the expected answer to a bad model.

#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzKit.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/GltfModel.h"
#include "platform/runtime/Engine.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rt::AnimatorControllerPtr controller =
        rt::LoadAnimatorController(std::string(LASSOLAND_CONTENT_DIR) + "/animators/character.json");
    static const fs::path dir = [] {
        fs::path d = fuzzkit::ScratchDir() / "models";
        fs::create_directories(d);
        // Images named by a model resolve beside it: one real texture to find.
        fs::copy_file(std::string(LASSOLAND_CONTENT_DIR) + "/textures/scenery_palette.png",
                      d / "palette.png");
        return d;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path file = dir / (bytes.rfind("glTF", 0) == 0 ? "model.glb" : "model.gltf");
    fuzzkit::WriteFile(file, bytes);

    rt::ModelDataPtr model;
    try {
        model = rt::GltfModel::Load(file.string());
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind(file.string() + ": ", 0) != 0)
            fuzzkit::Fail(std::string("a model error that does not name the file: ") + e.what());
        return 0;
    }
    for (const auto& clip : model->clips)
        for (const auto& ch : clip->channels)
            for (float t : {-1.0f, 0.0f, clip->duration * 0.37f, clip->duration, clip->duration + 1.0f,
                            std::nanf("")}) {
                if (ch.path == rt::AnimationChannel::Path::Rotation)
                    (void)ch.SampleQuat(t);
                else
                    (void)ch.SampleVec3(t);
            }

    rt::Engine engine;
    rt::GameObject& top = rt::GltfModel::Instantiate(*model);
    if (auto* animator = top.GetComponent<rt::Animator>()) {
        animator->SetController(controller);
        animator->SetFloat("Speed", 1.0f);
    }
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    return 0;
}
