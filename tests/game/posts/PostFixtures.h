#pragma once
// A scratch content folder for the post tests (posts and colours made in code: common/GameParts.h).

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/GameParts.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Engine.h"

namespace posts_test {

/// A scratch content folder, removed with the object.
class TempContent {
public:
    TempContent() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("lassoland_posts_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    /// Writes `text` to `relative` (e.g. "config/layouts/rings.json").
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string root() const { return root_.string(); }
    /// The engine's content store, reading this folder.
    rt::ContentStore& Store(rt::Engine& engine) const {
        rt::ContentStore& s = engine.Get<rt::ContentStore>();
        s.SetRoot(root());
        return s;
    }

private:
    std::filesystem::path root_;
};

} // namespace posts_test
