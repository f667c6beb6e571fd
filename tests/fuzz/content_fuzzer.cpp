// A content document through the game's own start: the input is a scene file (a JSON object with
// "objects") or a template file (anything else), read beside the shipped content so that it may name the
// shipped templates, assets, materials and models. A template is placed by a one-line scene. The session then
// runs three headless frames. A content error is the expected answer to a bad document; anything else that
// escapes, and every sanitizer report, is a finding.

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzKit.h"
#include "platform/app/Session.h"

namespace fs = std::filesystem;

namespace {

/// The scratch content folder: the shipped content by links, with scenes/ and templates/ of their own that
/// also hold the document under test as "fuzz".
fs::path ContentRoot() {
    static const fs::path root = [] {
        const fs::path shipped = LASSOLAND_CONTENT_DIR;
        fs::path r = fuzzkit::ScratchDir() / "content";
        fs::create_directories(r);
        for (const auto& e : fs::directory_iterator(shipped)) {
            std::string name = e.path().filename().string();
            if (name == "scenes" || name == "templates") {
                fs::create_directories(r / name);
                for (const auto& f : fs::directory_iterator(e.path()))
                    fs::create_symlink(f.path(), r / name / f.path().filename());
            } else {
                fs::create_symlink(e.path(), r / name);
            }
        }
        fs::remove(r / "scenes" / "index.json");
        fuzzkit::WriteFile(r / "scenes" / "index.json",
                           R"({"scenes": ["fuzz.json", "level1.json", "level2.json", "level3.json"]})");
        return r;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The session prints state changes on stdout; the fuzzer's own output is on stderr.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    ContentRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string doc(reinterpret_cast<const char*>(data), size);
    const fs::path root = ContentRoot();
    const bool isScene = doc.find("\"objects\"") != std::string::npos;
    fuzzkit::WriteFile(root / "templates" / "fuzz.json", doc);
    fuzzkit::WriteFile(root / "scenes" / "fuzz.json",
                       isScene ? doc : std::string(R"({"objects": [{"template": "fuzz"}]})"));

    rt::AppOptions options;
    options.headless = true;
    options.frames = 3;
    options.seed = 1;
    options.contentDir = root.string();
    rt::Session session(options);
    std::string error;
    if (!session.Start(error)) {
        // Every problem of a document is reported against a file of the content folder.
        if (error.find(root.string()) == std::string::npos)
            fuzzkit::Fail("an error naming no file: " + error);
        return 0;
    }
    while (session.Step(1.0f / 60.0f)) {
    }
    if (!session.failed().empty() && session.failed().find(root.string()) == std::string::npos)
        fuzzkit::Fail("an error naming no file: " + session.failed());
    return 0;
}
