// Stored settings: the file back end (atomic writes, damaged files, missing folders) and the default path.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/TempFolder.h"
#include "platform/services/SettingsStore.h"

namespace fs = std::filesystem;
using testkit::ReadText;

namespace {

struct TempDir : testkit::TempFolder {
    TempDir() : TempFolder("lassoland-settings") {}
};

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

} // namespace

TEST(FileSettings, MissingFileReadsDefaultsAndValuesSurviveReopening) {
    TempDir dir;
    fs::path file = dir.path / "deep" / "er" / "settings.json";
    {
        auto s = rt::MakeFileSettings(file.string());
        EXPECT_FALSE(s->HasKey("level"));
        EXPECT_EQ(s->GetInt("level", 7), 7);
        EXPECT_FALSE(fs::exists(file.parent_path())) << "reading alone must not create anything";
        s->SetInt("level", 12);
        s->SetInt("aiAvailable", -1);
        s->SetInt("level", 13);
    }
    ASSERT_TRUE(fs::exists(file)) << "missing folders are made on the first write";
    auto again = rt::MakeFileSettings(file.string());
    EXPECT_TRUE(again->HasKey("level"));
    EXPECT_EQ(again->GetInt("level", 0), 13);
    EXPECT_EQ(again->GetInt("aiAvailable", 0), -1);
    // Only the settings file is left in the folder: no temporary files.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "settings.json");
    }
    EXPECT_EQ(entries, 1);
}

TEST(FileSettings, DamagedFileWarnsOnceReadsDefaultsAndIsKeptUntilASet) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"level\": 3", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2, 3]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"{\"level\": \"3\"}", "\"level\""},
        {"{\"ok\": 1, \"level\": 2.5}", "\"level\""},
        {"{\"level\": 99999999999}", "\"level\""},
        {"{\"level\": null}", "\"level\""},
        {"{\"level\": 1e390}", "not valid JSON"},
        {"{\"a\\nb\": true}", "\"a\\nb\""}, // a key with a line break stays on one escaped line
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        TempDir dir;
        fs::path file = dir.path / "settings.json";
        WriteText(file, text);

        testing::internal::CaptureStderr();
        auto s = rt::MakeFileSettings(file.string());
        EXPECT_EQ(s->GetInt("level", 5), 5);
        EXPECT_EQ(s->GetInt("ok", 0), 0) << "a damaged file reads as all defaults";
        EXPECT_FALSE(s->HasKey("level"));
        s->GetInt("level", 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "lassoland: settings file " + file.string() + " is damaged (" +
                           (std::string(problem).front() == '"'
                                ? "the value of " + std::string(problem) + " is not a whole number"
                                : std::string(problem)) +
                           "); using defaults\n");
        EXPECT_EQ(ReadText(file), text) << "nothing is written before a value is set";

        s->SetInt("level", 4);
        nlohmann::json j = nlohmann::json::parse(ReadText(file));
        EXPECT_EQ(j, nlohmann::json({{"level", 4}}));
    }
}

TEST(FileSettings, UnwritableLocationIsReportedOnceAndValuesStayInMemory) {
    TempDir dir;
    WriteText(dir.path / "blocker", "a file where the folder should be");
    fs::path file = dir.path / "blocker" / "settings.json";
    testing::internal::CaptureStderr();
    auto s = rt::MakeFileSettings(file.string());
    s->SetInt("level", 1);
    s->SetInt("level", 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(file.string()), std::string::npos);
    EXPECT_EQ(s->GetInt("level", 0), 2);
    EXPECT_EQ(ReadText(dir.path / "blocker"), "a file where the folder should be");
}

// A file the store cannot read holds the player's values all the same: it must never be replaced. Run as
// an ordinary user in a child (root reads everything), on a file it may not read in a folder it may write.
TEST(FileSettings, UnreadableFileIsReportedAndNeverOverwritten) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    const std::string text = "{\"level\": 7, \"aiAvailable\": 1}";
    WriteText(file, text);
    fs::permissions(dir.path, fs::perms::all);
    fs::permissions(file, fs::perms::none);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::freopen("/dev/null", "w", stderr);
        auto s = rt::MakeFileSettings(file.string());
        bool defaults = s->GetInt("level", -1) == -1;
        s->SetInt("level", 8);
        ::_exit(defaults && s->GetInt("level", 0) == 8 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(file), text) << "the unreadable file was replaced";

    // The same in this process for what cannot be read even by root: a folder and a loop of links.
    fs::create_directory(dir.path / "folder");
    fs::create_symlink("loop", dir.path / "loop");
    for (const fs::path& p : {dir.path / "folder", dir.path / "loop"}) {
        testing::internal::CaptureStderr();
        auto s = rt::MakeFileSettings(p.string());
        s->SetInt("level", 2);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(s->GetInt("level", 0), 2);
    }
    EXPECT_TRUE(fs::is_directory(dir.path / "folder"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "loop"));
}

TEST(FileSettings, StaleTemporariesAreRemovedOnStartAndLinksKept) {
    TempDir dir;
    fs::create_directory(dir.path / "real");
    WriteText(dir.path / "real" / "settings.json", "{\"level\": 5}");
    fs::create_symlink("real/settings.json", dir.path / "settings.json");
    WriteText(dir.path / "real" / ".settings.json.q1W2e3", "{\"lev"); // a run killed mid-write
    auto s = rt::MakeFileSettings((dir.path / "settings.json").string());
    EXPECT_EQ(s->GetInt("level", 0), 5);
    EXPECT_FALSE(fs::exists(dir.path / "real" / ".settings.json.q1W2e3"));
    s->SetInt("level", 6);
    EXPECT_TRUE(fs::is_symlink(dir.path / "settings.json")) << "the link must not be replaced by a file";
    EXPECT_EQ(nlohmann::json::parse(ReadText(dir.path / "real" / "settings.json")),
              nlohmann::json({{"level", 6}}));
}

// A writer that rewrites the file as fast as it can while a reader reads it and is then killed mid-write:
// every read, and the file after the kill, must be a whole document, the old one or a newer one.
TEST(FileSettings, WritesAreAtomicUnderConcurrentReadsAndKill) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    {
        // A longer document makes a torn write more likely to show.
        nlohmann::json start = {{"n", 0}};
        for (int k = 0; k < 64; ++k)
            start["pad" + std::to_string(k)] = k;
        WriteText(file, start.dump(2));
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto s = rt::MakeFileSettings(file.string());
        for (int i = 1;; ++i)
            s->SetInt("n", i);
    }
    // Whatever happens below, the writer does not outlive the test.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    int last = 0, reads = 0;
    // Read until the writer has rewritten the file many times (slow machines and sanitizers get longer).
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (last < 100 && std::chrono::steady_clock::now() < until) {
        std::string text = ReadText(file);
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(j.is_object() && j["n"].is_number_integer()) << "torn read: " << text;
        int n = j["n"].get<int>();
        EXPECT_GE(n, last);
        last = n, ++reads;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    reaper.pid = 0;
    auto after = rt::MakeFileSettings(file.string());
    EXPECT_GE(after->GetInt("n", -1), last);
    EXPECT_GE(last, 100) << "the writer never got going";
    EXPECT_GT(reads, 10);
}

TEST(FileSettings, DesktopPathFollowsXdgConfigHomeThenHome) {
    std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadXdg = std::getenv("XDG_CONFIG_HOME"), hadHome = std::getenv("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/lassoland/settings.json"},
        {nullptr, "/home/u", "/home/u/.config/lassoland/settings.json"},
        {"", "/home/u", "/home/u/.config/lassoland/settings.json"},
        {"relative/cfg", "/home/u", "/home/u/.config/lassoland/settings.json"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(rt::DesktopSettingsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The platform's default store on the desktop is that file, its folders made on the first write.
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    rt::MakeDefaultSettings()->SetInt("level", 3);
    EXPECT_EQ(rt::MakeFileSettings((dir.path / "lassoland" / "settings.json").string())->GetInt("level", 0),
              3);
    hadXdg ? ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    hadHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}
