#pragma once
// A scratch content folder for the post tests (posts and colours made in code: common/GameParts.h).

#include <filesystem>
#include <fstream>
#include <string>

#include "common/GameParts.h"
#include "common/TempFolder.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Engine.h"

namespace posts_test {

/// A scratch content folder, removed with the object.
class TempContent {
public:
    /// Writes `text` to `relative` (e.g. "config/layouts/rings.json").
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = folder_.path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string root() const { return folder_.path.string(); }
    /// The engine's content store, reading this folder.
    rt::ContentStore& Store(rt::Engine& engine) const {
        rt::ContentStore& s = engine.Get<rt::ContentStore>();
        s.SetRoot(root());
        return s;
    }

private:
    testkit::TempFolder folder_{"lassoland_posts"};
};

} // namespace posts_test
