// The program's edges: the command line, input scripts, content errors at start, recording and the report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/TestWorld.h"
#include "platform/app/AppOptions.h"
#include "platform/app/InputScript.h"
#include "platform/app/Session.h"

namespace {

// The folder is named after the running test, so tests do not overwrite each other's files.
// Nothing here deletes it: files from an earlier run can still be there, and a test that needs an
// empty folder has to clear it first.
std::filesystem::path Scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() /
        ("lassoland-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// A file that cannot be opened gives an empty string, not an error. For a report that surfaces in
// the caller, where parsing empty text as JSON throws.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(CommandLine, BadArgumentsGiveOneLineReasons) {
    struct Case {
        std::vector<const char*> args;
        const char* expected;
    } cases[] = {
        {{"lassoland", "--frames"}, "--frames needs a value"},
        {{"lassoland", "--frames", "ten"}, "--frames takes a whole number of frames, not 'ten'"},
        {{"lassoland", "--frames", "-3"}, "--frames takes a whole number"},
        {{"lassoland", "--seed", "-1"}, "--seed takes a non-negative whole number"},
        {{"lassoland", "--level", "2x"}, "--level takes a level counter from 0"},
        {{"lassoland", "--input", ""}, "--input needs a file name"},
        {{"lassoland", "--fly"}, "unknown option '--fly'"},
    };
    // Options and error start fresh for each case, so nothing set by one command line can hide a
    // failure in the next. The expected text is searched for as a part of the message, which lets
    // some cases name just its beginning.
    for (const auto& c : cases) {
        rt::AppOptions o;
        std::string error;
        EXPECT_FALSE(rt::ParseCommandLine(int(c.args.size()), c.args.data(), o, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    const char* good[] = {"lassoland", "--headless", "--frames", "120",      "--seed", "7",
                          "--level",   "5",          "--no-ai",  "--report", "r.json"};
    rt::AppOptions o;
    std::string error;
    // 11 is the number of entries in good, the program name included. It has to follow when an
    // argument is added or removed.
    ASSERT_TRUE(rt::ParseCommandLine(11, good, o, error)) << error;
    EXPECT_TRUE(o.headless && o.noAi);
    // These options are optionals that stay empty when not given, so "not set" differs from 0.
    // Reading them here is valid because the command line above names all three.
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(*o.level, 5);
    EXPECT_EQ(o.reportFile, "r.json");
}

TEST(InputScript, ParsesActionsAndRejectsAMalformedLineByNumber) {
    rt::InputScript script;
    std::string error;
    ASSERT_TRUE(
        rt::InputScript::Parse("# a comment\n0.5 start\n\n1 stick 1 -0.5  # held\n2.5 button Retry\n3 quit\n",
                               "s.txt", script, error))
        << error;
    // Six lines give four actions: the comment line and the blank line are dropped, and the
    // trailing "# held" is cut off the stick line.
    ASSERT_EQ(script.actions().size(), 4u);
    EXPECT_EQ(script.actions()[1].stick, rt::Vec2(1, -0.5f));
    EXPECT_EQ(script.actions()[2].button, "Retry");

    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0.5 start\nsoon start\n", "s.txt:2: expected a time in seconds"},
        {"1 stick 1\n", "s.txt:1: 'stick' takes two numbers"},
        {"1 stick 2 0\n", "s.txt:1: stick values must lie in -1..1"},
        {"2 start\n1 quit\n", "s.txt:2: time 1 is earlier than the line before"},
        {"1 jump\n", "s.txt:1: unknown action 'jump'"},
        {"1 button\n", "s.txt:1: 'button' takes one object name"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(rt::InputScript::Parse(c.text, "s.txt", script, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// A line written for any action that parses reads back as the same action, however long its time.
TEST(InputScript, WrittenLinesReadBackAtAnyTime) {
    // The times are far beyond any real run and still increase, as the parser demands. Formatting
    // with a fixed number of digits or through a float would lose them: a float ends near 3.4e38.
    rt::InputScript script, again;
    std::string error;
    ASSERT_TRUE(rt::InputScript::Parse("1e300 stick -0.25 1\n1e301 button Retry\n1e302 quit\n", "s.txt",
                                       script, error));
    std::string written;
    for (const rt::InputAction& a : script.actions())
        written += rt::InputScript::Format(a) + "\n";
    ASSERT_TRUE(rt::InputScript::Parse(written, "w.txt", again, error)) << error;
    ASSERT_EQ(again.actions().size(), 3u);
    // Compared exactly, because the written text must carry enough digits to give back the same
    // double.
    EXPECT_EQ(again.actions()[0].seconds, 1e300);
    EXPECT_EQ(again.actions()[0].stick, rt::Vec2(-0.25f, 1));
    EXPECT_EQ(again.actions()[1].button, "Retry");
    EXPECT_EQ(again.actions()[2].kind, rt::InputAction::Kind::Quit);
}

TEST(Session, BrokenInputFilesAndContentStopTheStartWithOneLine) {
    auto script = Scratch("bad.txt");
    std::ofstream(script) << "0.5 start\n1.0 stick x 0\n";
    rt::AppOptions o;
    o.headless = true;
    o.inputFile = script.string();
    o.contentDir = testkit::ContentDir();
    std::string error;
    EXPECT_FALSE(rt::Session(o).Start(error));
    EXPECT_NE(error.find("bad.txt:2:"), std::string::npos) << error;

    // A content folder without physics.json: no built-in stand-in, an error like any missing file.
    auto content = Scratch("content");
    std::filesystem::remove_all(content); // left by an earlier run
    std::filesystem::create_directories(content / "scenes");
    // The smallest content that gets as far as the physics settings: an index naming one scene,
    // and that scene with no objects. What is left to complain about is the missing physics.json.
    std::ofstream(content / "scenes" / "index.json") << R"({"scenes": ["loader.json"]})";
    std::ofstream(content / "scenes" / "loader.json") << R"({"objects": []})";
    rt::AppOptions c;
    c.headless = true;
    c.contentDir = content.string();
    EXPECT_FALSE(rt::Session(c).Start(error));
    EXPECT_NE(error.find("physics.json: file not found"), std::string::npos) << error;

    // With it, a loader scene that is malformed JSON, or holds a number beyond a double.
    std::filesystem::copy_file(testkit::ContentDir() + "/physics.json", content / "physics.json");
    // The first text has a comma before the closing brace, which JSON forbids. The second is well
    // formed, but 1e390 is above the largest double, about 1.8e308; it must be refused like broken
    // syntax and not turn into infinity.
    for (const char* text :
         {R"({"objects": [ {"name": "x",} ]})", R"({"objects": [ {"position": [1e390, 0, 0]} ]})"}) {
        std::ofstream(content / "scenes" / "loader.json") << text;
        EXPECT_FALSE(rt::Session(c).Start(error));
        EXPECT_NE(error.find("loader.json: malformed JSON"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Session, ARecordedRunReplaysToTheSameReport) {
    auto script = Scratch("in.txt");
    auto recorded = Scratch("recorded.txt");
    std::ofstream(script) << "0.5 start\n1.0 stick 1 0\n2.0 stick 0 1\n2.5 stick 0 0\n";
    // Both runs use the same seed, opponents switch and frame count, so the input file is what can
    // make them differ. The ASSERT macros return from this lambda alone; after a failure the test
    // body carries on.
    auto run = [&](const std::string& input, const std::string& record, const std::string& report) {
        rt::AppOptions o;
        o.headless = true;
        o.seed = 11;
        o.noAi = true;
        o.frames = 240;
        o.inputFile = input;
        o.recordFile = record;
        o.reportFile = report;
        o.contentDir = testkit::ContentDir();
        rt::Session s(o);
        std::string error;
        ASSERT_TRUE(s.Start(error)) << error;
        // Step returns false once the run is over, here after 240 frames, or 4 s. The last
        // scripted action is at 2.5 s, so all of them are played.
        while (s.Step(1.0f / 60.0f)) {
        }
        ASSERT_TRUE(s.Finish(error)) << error;
    };
    auto first = Scratch("first.json"), second = Scratch("second.json");
    run(script.string(), recorded.string(), first.string());
    // The recording of the first run becomes the input of the second, which records nothing
    // itself.
    run(recorded.string(), "", second.string());
    nlohmann::json a = nlohmann::json::parse(Read(first)), b = nlohmann::json::parse(Read(second));
    EXPECT_EQ(a["frames"], 240);
    EXPECT_EQ(a["scene"], 1);
    EXPECT_EQ(a["stateChanges"][0]["state"], "Start");
    EXPECT_EQ(a["stateChanges"][1]["state"], "Gameplay");
    // Compared key by key so that a failure says which part of the game went another way.
    for (const char* key : {"state", "stateChanges", "characters", "posts", "haptics"})
        EXPECT_EQ(a[key], b[key]) << key << " differs on replay";
}
