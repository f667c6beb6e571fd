// The program's edges: the command line, input scripts, content errors at start, recording and the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Frames.h"
#include "common/TempFolder.h"
#include "common/TestWorld.h"
#include "common/app/SessionFrames.h"
#include "platform/app/AppOptions.h"
#include "platform/app/FrameTimeHistogram.h"
#include "platform/app/InputScript.h"
#include "platform/app/Recording.h"
#include "platform/app/Session.h"
#include "platform/assets/Content.h"
#include "platform/services/Services.h"

namespace {

// Gives a path in a folder named after the running test. The folder outlives the test, so callers
// either overwrite what they find or remove it first; tests that want a folder cleaned up for them
// use testkit::TempFolder.
std::filesystem::path Scratch(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() /
        ("lassoland-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Gives an empty string when the file cannot be opened; parsing that as JSON then throws in the
// caller.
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
        {{"lassoland", "--ai", "--no-ai"}, "--ai and --no-ai cannot both be given"},
    };
    // A rejected command line must give one line that can be printed as it is, hence the check for
    // a newline next to the one for the reason.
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
    // The count matches the eleven entries of good, the program name among them.
    ASSERT_TRUE(rt::ParseCommandLine(11, good, o, error)) << error;
    EXPECT_TRUE(o.headless && o.noAi);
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
    // Comment and blank lines produce no action, and the text after # on the stick line is
    // dropped, which leaves start, stick, button and quit.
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
    // A NUL byte would cut the line short for anything reading it as text.
    const std::string withNul("0.5 start\n1 button Re\0try\n", 26);
    // The length is given because a string built from the bare literal would end at the NUL. It
    // adds up as 10 characters for the first line, 11 for "1 button Re", the NUL, and 4 for "try"
    // with its newline: 26.
    EXPECT_FALSE(rt::InputScript::Parse(withNul, "s.txt", script, error));
    EXPECT_NE(error.find("s.txt:2: the line holds a NUL byte"), std::string::npos) << error;
}

// The help's list of buttons is the content's.
TEST(CommandLine, HelpNamesTheButtonsOfTheContent) {
    const std::string help = rt::UsageText();
    const size_t at = help.find("\nbuttons: ");
    ASSERT_NE(at, std::string::npos);
    // The marker "\nbuttons: " is 10 characters long, so the names begin at at + 10. The search
    // for the end of the line starts at at + 1 to get past the newline that belongs to the marker.
    std::istringstream line(help.substr(at + 10, help.find('\n', at + 1) - at - 10));
    std::vector<std::string> listed;
    for (std::string name; line >> name;)
        listed.push_back(name);
    // The help may list the names in any order; sorting makes the comparison about which names
    // there are. The store's list has to be sorted for the two to be equal.
    std::sort(listed.begin(), listed.end());
    rt::Engine engine;
    rt::ContentStore& store = engine.Get<rt::ContentStore>();
    store.SetRoot(testkit::ContentDir());
    EXPECT_EQ(listed, store.ObjectNamesWith("Button"));
}

// --ai switches the opponents on in stored settings that have them off.
TEST(Session, AiSwitchesTheOpponentsBackOn) {
    // Both passes use this one file, so the order of the loop matters: opponents off first, then
    // --ai on the settings of that run.
    auto settings = Scratch("settings.json");
    // The scratch folder survives from earlier runs, and a stored switch from one of them would
    // decide the starting state.
    std::filesystem::remove(settings);
    for (bool ai : {false, true}) {
        rt::AppOptions o = testkit::HeadlessOptions();
        o.settingsFile = settings.string();
        (ai ? o.ai : o.noAi) = true;
        rt::Session s(o);
        std::string error;
        ASSERT_TRUE(s.Start(error)) << error;
        // The stored value runs against its name: 1 means the opponents are off and 0 means they
        // are on. The default of -1 tells a setting that was never written from either of them.
        EXPECT_EQ(s.engine().Get<rt::Services>().settings().GetInt("aiAvailable", -1), ai ? 0 : 1);
    }
}

TEST(InputScript, AFolderIsNotAScript) {
    testkit::TempFolder dir;
    rt::InputScript script;
    std::string error;
    // A folder gets a message of its own instead of the general "cannot be read" that a missing
    // file gives below.
    EXPECT_FALSE(rt::InputScript::Load(dir.path.string(), script, error));
    EXPECT_EQ(error, dir.path.string() + ": is a folder, not an input script");
    EXPECT_FALSE(rt::InputScript::Load((dir.path / "missing.txt").string(), script, error));
    EXPECT_NE(error.find("missing.txt: cannot be read"), std::string::npos) << error;
}

TEST(CheckRunOptions, OutputsThatCannotBeWrittenAndScreenshotsWithoutAWindowStopTheStart) {
    testkit::TempFolder dir;
    const std::string d = dir.path.string();
    // A plain file that one case uses as if it were a folder, to get the "is not a folder" reason.
    std::ofstream(dir.path / "file") << "x";
    struct Case {
        bool headless;
        const char *report, *screenshot, *record;
        const char* expected; ///< nullptr: accepted
    } cases[] = {
        {true, "", "", "", nullptr},
        {true, "/dev/null", "", "", nullptr},
        {false, "r.json", "shot.png", "rec.txt", nullptr},
        {true, "", "shot.png", "", "--screenshot needs a window; it cannot be used with --headless"},
        {true, "missing/r.json", "", "", "--report {}/missing/r.json: folder {}/missing not found"},
        {true, "", "", ".", "--record {}/.: it is a folder"},
        {false, "", "file/shot.png", "", "--screenshot {}/file/shot.png: {}/file is not a folder"},
        {true, "r.json", "", "missing/rec.txt", "--record {}/missing/rec.txt: folder {}/missing not found"},
    };
    // An empty name stays empty, since it means the output was not asked for, and an absolute one
    // such as /dev/null is kept. The rest are placed in the test's folder, so "missing/r.json"
    // becomes a path whose parent does not exist.
    auto inDir = [&](const char* p) {
        std::string s = p;
        return s.empty() || s[0] == '/' ? s : d + "/" + s;
    };
    for (const Case& c : cases) {
        rt::AppOptions o;
        o.headless = c.headless;
        o.reportFile = inDir(c.report);
        o.screenshotFile = inDir(c.screenshot);
        o.recordFile = inDir(c.record);
        std::string error;
        std::string expected = c.expected ? c.expected : "";
        // The folder's name is known only at run time, so the table writes {} for it and each
        // occurrence is filled in here.
        for (size_t at; (at = expected.find("{}")) != std::string::npos;)
            expected.replace(at, 2, d);
        // A case without an expected text must be accepted. The error string is compared for
        // refused options only.
        EXPECT_EQ(rt::CheckRunOptions(o, error), !c.expected) << expected;
        if (c.expected) {
            EXPECT_EQ(error, expected);
        }
    }
    // The session checks them before it runs anything.
    rt::AppOptions o = testkit::HeadlessOptions();
    o.reportFile = d + "/missing/r.json";
    std::string error;
    // The same refusal has to come out of Start, before a long run ends in a report that cannot be
    // saved.
    EXPECT_FALSE(rt::Session(o).Start(error));
    EXPECT_NE(error.find("folder " + d + "/missing not found"), std::string::npos) << error;
}

// Files the game only needs later in a level (the cut's sparks, a theme it may pick on another level, a
// character model) are checked while the level is built: the run stops in its first frames, not at the first
// cut, and names the file.
TEST(Session, BrokenFilesNeededLateStopTheLevelBeforePlay) {
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"textures/spark.png", "not a picture"},
        {"templates/themes/meadow.json",
         R"({"children": [{"components": [{"type": "ModelView", "model": "models/none.gltf"}]}]})"},
        {"templates/themes/desert.json", R"({"name": "Desert", "position": [0, 1e390, 0]})"},
        {"templates/models/scissors.json",
         R"({"components": [{"type": "ModelView", "model": "models/none.gltf"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto content = Scratch("content");
        // Each case starts from a full copy of the real content with one file replaced. Without
        // clearing the folder, the broken file of the case before would still be there and could
        // be the one reported.
        std::filesystem::remove_all(content);
        std::filesystem::copy(testkit::ContentDir(), content, std::filesystem::copy_options::recursive);
        std::ofstream(content / c.file, std::ios::trunc) << c.text;
        rt::AppOptions o;
        o.headless = true;
        o.contentDir = content.string();
        o.level = 1;
        rt::Session s(o);
        std::string error;
        // Stays 0 when Start itself refuses the content, which also counts as stopping early
        // enough.
        long long frames = 0;
        // The limit of 600 frames ends the test even if the broken file is never noticed; the
        // check below then fails with the frame count.
        if (s.Start(error)) frames = testkit::RunToEnd(s, 600);
        // The reason is in error when Start failed, and in the session's failed() when the run
        // stopped after it had begun.
        const std::string reported = error.empty() ? s.failed() : error;
        EXPECT_LT(frames, 5) << "stopped only after " << frames << " frames";
        EXPECT_NE(reported.find(c.file), std::string::npos) << reported;
        EXPECT_EQ(reported.find('\n'), std::string::npos) << reported;
    }
}

TEST(Recording, TheHeaderRoundTripsAndAppliesWhatTheCommandLineLeavesUnset) {
    rt::RecordedOptions r;
    // The largest 64-bit unsigned value. A seed that passed through a signed integer or a double
    // on its way to text and back would not survive.
    r.seed = 18446744073709551615ull;
    r.level = -2;
    r.opponentsOff = true;
    r.frames = 240;
    // The space checks that the path is read to the end of its line and not just to the first
    // blank.
    r.contentDir = "/some where/content";
    const std::string text = rt::FormatRecordingHeader(r) + "0.5 start\n";
    std::optional<rt::RecordedOptions> read;
    std::string error;
    ASSERT_TRUE(rt::ReadRecordingHeader(text, "rec.txt", read, error)) << error;
    ASSERT_TRUE(read);
    EXPECT_EQ(read->seed, r.seed);
    EXPECT_EQ(read->level, -2);
    EXPECT_TRUE(read->opponentsOff);
    EXPECT_EQ(read->frames, 240);
    EXPECT_EQ(read->contentDir, r.contentDir);
    rt::InputScript script;
    // The header lines begin with #, so a recording is also a valid input script and can be parsed
    // whole.
    EXPECT_TRUE(rt::InputScript::Parse(text, "rec.txt", script, error)) << "the header is a comment";

    // Plain scripts are not an error: the call succeeds and leaves the optional empty. It still
    // held the header read above, so this also shows that an old result is cleared.
    ASSERT_TRUE(rt::ReadRecordingHeader("# my script\n0.5 start\n", "s.txt", read, error));
    EXPECT_FALSE(read) << "a script written by hand is no recording";

    struct Bad {
        const char* line;
        const char* expected;
    } bad[] = {
        {"# seed -1", "rec.txt:2: the recorded seed '-1'"},
        {"# level 2147483648", "rec.txt:2: the recorded level '2147483648'"},
        {"# opponents maybe", "rec.txt:2: the recorded opponents are 'on' or 'off'"},
        {"# frames ten", "rec.txt:2: the recorded frames 'ten'"},
        {"# speed 2", "rec.txt:2: unknown recorded option 'speed'"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(rt::ReadRecordingHeader(std::string("# lassoland recording\n") + b.line + "\n",
                                             "rec.txt", read, error));
        EXPECT_NE(error.find(b.expected), std::string::npos) << error;
    }

    // Unset options are taken from the recording; set ones win and are named when they differ.
    rt::AppOptions unset;
    // The return value lists the options where the command line overrides the recording. It is
    // empty here because nothing was set, and the recorded values have been written into unset.
    EXPECT_EQ(rt::ApplyRecordedOptions(r, unset, "/default"), "");
    EXPECT_EQ(*unset.seed, r.seed);
    EXPECT_EQ(*unset.level, -2);
    EXPECT_TRUE(unset.noAi);
    EXPECT_EQ(*unset.frames, 240);
    EXPECT_EQ(unset.contentDir, r.contentDir);
    rt::AppOptions same = unset;
    // Setting an option to the very value that was recorded is no difference, so applying the
    // recording a second time reports nothing.
    EXPECT_EQ(rt::ApplyRecordedOptions(r, same, "/default"), "");
    rt::AppOptions other;
    other.seed = 3;
    other.level = 4;
    other.frames = 10;
    other.contentDir = "/default";
    // Four options were set and differ, and all four keep their new values. The opponents switch
    // was not given, so it is missing from the list even though the recording has it off.
    EXPECT_EQ(
        rt::ApplyRecordedOptions(r, other, "/default"),
        "seed (recorded 18446744073709551615, now 3), level (recorded -2, now 4), frames (recorded 240, "
        "now 10), content (recorded /some where/content, now /default)");
    rt::RecordedOptions plain; // default content, opponents on, no frame count
    rt::AppOptions noAi;
    noAi.noAi = true;
    noAi.seed = 0;
    noAi.frames = 5;
    // "/default/." is the same folder as "/default" spelled another way and must not be reported.
    // The recording names no content folder, which stands for the default one.
    noAi.contentDir = "/default/.";
    // A recording without a frame count ran until the level was over, and the message says so
    // instead of showing a number.
    EXPECT_EQ(rt::ApplyRecordedOptions(plain, noAi, "/default"),
              "opponents (recorded on, now off), frames (recorded until the level is over, now 5)");
    // same took noAi from the recording. Turning it off and setting ai gives the options of a
    // command line with --ai, which must win over the recorded switch.
    rt::AppOptions ai = same;
    ai.noAi = false;
    ai.ai = true;
    EXPECT_EQ(rt::ApplyRecordedOptions(r, ai, "/default"), "opponents (recorded off, now on)");
    // Had the recorded value been applied as well, ai and noAi would both be set, a pair the
    // command line itself refuses.
    EXPECT_FALSE(ai.noAi);
}

// A line written for any action that parses reads back as the same action, however long its time.
TEST(InputScript, WrittenLinesReadBackAtAnyTime) {
    rt::InputScript script, again;
    std::string error;
    ASSERT_TRUE(rt::InputScript::Parse("1e300 stick -0.25 1\n1e301 button Retry\n1e302 quit\n", "s.txt",
                                       script, error));
    // Writes the parsed actions back one per line, the form Parse expects, so the second script
    // comes entirely from Format.
    std::string written;
    for (const rt::InputAction& a : script.actions())
        written += rt::InputScript::Format(a) + "\n";
    ASSERT_TRUE(rt::InputScript::Parse(written, "w.txt", again, error)) << error;
    ASSERT_EQ(again.actions().size(), 3u);
    // The double has to come back bit for bit; a nearby value would move an action in a replay.
    EXPECT_EQ(again.actions()[0].seconds, 1e300);
    EXPECT_EQ(again.actions()[0].stick, rt::Vec2(-0.25f, 1));
    EXPECT_EQ(again.actions()[1].button, "Retry");
    EXPECT_EQ(again.actions()[2].kind, rt::InputAction::Kind::Quit);
}

TEST(Session, BrokenInputFilesAndContentStopTheStartWithOneLine) {
    auto script = Scratch("bad.txt");
    std::ofstream(script) << "0.5 start\n1.0 stick x 0\n";
    rt::AppOptions o = testkit::HeadlessOptions();
    o.inputFile = script.string();
    std::string error;
    EXPECT_FALSE(rt::Session(o).Start(error));
    EXPECT_NE(error.find("bad.txt:2:"), std::string::npos) << error;
    // A button name the content does not have, by its line; the content's names pass.
    std::ofstream(script) << "0.5 start\n1 button PauseButton\n2 button Pause\n";
    EXPECT_FALSE(rt::Session(o).Start(error));
    // Anchored at position 0: the message starts with the script's path and line. The list of
    // buttons that follows depends on the content, so it is searched for one known name only.
    EXPECT_EQ(error.rfind(script.string() + ":3: no button is named 'Pause' (the buttons: ", 0), 0u) << error;
    EXPECT_NE(error.find("PauseButton"), std::string::npos) << error;
    std::ofstream(script) << "0.5 start\n1 button PauseButton\n";
    EXPECT_TRUE(rt::Session(o).Start(error)) << error;

    // A content folder without physics.json: no built-in stand-in, an error like any missing file.
    auto content = Scratch("content");
    std::filesystem::remove_all(content); // left by an earlier run
    std::filesystem::create_directories(content / "scenes");
    // The least content that reaches the physics settings, an index with one empty scene, so the
    // missing physics.json is what stops the start.
    std::ofstream(content / "scenes" / "index.json") << R"({"scenes": ["loader.json"]})";
    std::ofstream(content / "scenes" / "loader.json") << R"({"objects": []})";
    rt::AppOptions c;
    c.headless = true;
    c.contentDir = content.string();
    EXPECT_FALSE(rt::Session(c).Start(error));
    EXPECT_NE(error.find("physics.json: file not found"), std::string::npos) << error;

    // With it, a loader scene that is malformed JSON, or holds a number beyond a double.
    std::filesystem::copy_file(testkit::ContentDir() + "/physics.json", content / "physics.json");
    // One text has a stray comma; the other is proper JSON with a number above the largest double.
    // Both must be reported as malformed, on one line, with the scene's file name.
    for (const char* text :
         {R"({"objects": [ {"name": "x",} ]})", R"({"objects": [ {"position": [1e390, 0, 0]} ]})"}) {
        std::ofstream(content / "scenes" / "loader.json") << text;
        EXPECT_FALSE(rt::Session(c).Start(error));
        EXPECT_NE(error.find("loader.json: malformed JSON"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

namespace {

/// A headless run of `frames` frames; `setup` adds the options under test.
template <class F> void RunHeadless(F&& setup, long long frames = -1) {
    rt::AppOptions o = testkit::HeadlessOptions();
    // A negative count leaves the option unset, so that a recording given as input can supply its
    // own. Passing a count for a replay would hide whether the header carried it.
    if (frames >= 0) o.frames = frames;
    // Runs after the defaults are in place, so a test can override any of them.
    setup(o);
    rt::Session s(o);
    std::string error;
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_TRUE(s.Start(error)) << error;
    testkit::RunToEnd(s);
    // Checked before Finish because RunToEnd comes back both when the run is over and when it
    // broke off.
    ASSERT_EQ(s.failed(), "");
    ASSERT_TRUE(s.Finish(error)) << error;
}

// Compares the game parts of two reports by key. Times differ from run to run, so they are left
// out of the comparison and checked for order in the first report alone.
void ExpectSameGame(const std::filesystem::path& first, const std::filesystem::path& second) {
    nlohmann::json a = nlohmann::json::parse(Read(first)), b = nlohmann::json::parse(Read(second));
    for (const char* key :
         {"seed", "frames", "level", "state", "stateChanges", "characters", "posts", "haptics"})
        EXPECT_EQ(a[key], b[key]) << key << " differs on replay";
    // Timing: play frames only (the start-up is reported on its own), in order.
    const nlohmann::json& ms = a["simMsPerFrame"];
    EXPECT_GT(a["startupMs"].get<double>(), 0.0);
    // Wall time of a played frame must be above zero, while the processor times below are checked
    // for order only, so a median of 0 is accepted there.
    EXPECT_GT(ms["median"].get<double>(), 0.0);
    EXPECT_LE(ms["median"].get<double>(), ms["p99"].get<double>());
    EXPECT_LE(ms["p99"].get<double>(), ms["max"].get<double>());
    const nlohmann::json& cpu = a["simCpuMsPerFrame"];
    EXPECT_LE(cpu["median"].get<double>(), cpu["p99"].get<double>());
    EXPECT_LE(cpu["p99"].get<double>(), cpu["max"].get<double>());
    ASSERT_EQ(a["levelStartCpuMs"].size(), 3u);
    EXPECT_GT(a["levelStartCpuMs"][0].get<double>(), 0.0); // the first frame builds, never free
}

TEST(FrameTimeHistogram, QuantilesAreThoseOfTheSortedTimesWithinABucket) {
    struct Case {
        const char* name;
        std::vector<double> ms;
    };
    // Three shapes of input: times spread over several powers of ten, 999 equal times with one
    // large outlier, and a single time.
    std::vector<double> wide, spike(1000, 0.05), one{2.5};
    for (int i = 1; i <= 5000; ++i)
        wide.push_back(0.00001 * double(i) * double(i)); // 10 ns to 250 ms
    // With 1000 times, the 0.99 quantile is number 990 in order, still 0.05 ms; only the quantile
    // at 1.0 reaches the 40 ms.
    spike.back() = 40.0;
    for (const Case& c : {Case{"wide", wide}, Case{"spike", spike}, Case{"one", one}}) {
        rt::FrameTimeHistogram h;
        for (double v : c.ms)
            h.Add(v);
        std::vector<double> sorted = c.ms;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(h.count(), sorted.size()) << c.name;
        EXPECT_EQ(h.max(), sorted.back()) << c.name << ": the largest time is exact";
        for (double q : {0.0, 0.5, 0.99, 1.0}) {
            // Ranks count from 1. For 5000 times, q = 0.5 gives rank 2500, and q = 0 would give
            // rank 0, which is raised to 1 so that it means the smallest time.
            size_t rank = std::max<size_t>(1, size_t(std::ceil(q * double(sorted.size()))));
            double exact = sorted[rank - 1];
            // The histogram keeps buckets, not the times themselves, so a quantile may be off by
            // about 3.2% of its value. For the middle of the wide set, 62.5 ms, that allows 2 ms.
            // The tiny constant covers rounding near zero.
            EXPECT_NEAR(h.Quantile(q), exact, exact * 0.032 + 1e-6) << c.name << " q=" << q;
        }
    }
    // With no times added there is nothing to rank, and the answer is 0.
    EXPECT_EQ(rt::FrameTimeHistogram{}.Quantile(0.5), 0.0);
}

// The last action comes at 2.5 s, so a run of 240 frames (4 s) plays all of them and leaves a
// second and a half after it.
constexpr const char* kSteering = "0.5 start\n1.0 stick 1 0\n2.0 stick 0 1\n2.5 stick 0 0\n";

} // namespace

// The recording's header carries the seed, level, opponents switch and frame count: replaying it needs no
// other option.
TEST(Session, ARecordedRunReplaysToTheSameReportFromTheRecordingAlone) {
    testkit::TempFolder dir;
    auto script = dir.path / "in.txt", recorded = dir.path / "recorded.txt";
    auto first = dir.path / "first.json", second = dir.path / "second.json";
    std::ofstream(script) << kSteering;
    // Seed, level and opponents are all given here, so that the replay below, which passes none of
    // them, can succeed only by reading them from the header.
    RunHeadless(
        [&](rt::AppOptions& o) {
            o.seed = 11;
            o.noAi = true;
            o.level = 2;
            o.inputFile = script.string();
            o.recordFile = recorded.string();
            o.reportFile = first.string();
        },
        240);
    // Compares the beginning of the file, so the order of the header lines matters as well as
    // their text. What follows the frame count is not looked at.
    EXPECT_EQ(
        testkit::ReadText(recorded).rfind("# lassoland recording\n# seed 11\n# level 2\n# opponents off\n"
                                          "# frames 240\n",
                                          0),
        0u)
        << testkit::ReadText(recorded);
    // No frame count is passed either. ExpectSameGame compares "frames", so the recorded 240 must
    // have been taken over.
    RunHeadless([&](rt::AppOptions& o) {
        o.inputFile = recorded.string();
        o.reportFile = second.string();
    });
    nlohmann::json a = nlohmann::json::parse(Read(first));
    EXPECT_EQ(a["frames"], 240);
    EXPECT_EQ(a["stateChanges"][0]["state"], "Start");
    EXPECT_EQ(a["stateChanges"][1]["state"], "Gameplay");
    ExpectSameGame(first, second);
}

// A run killed at any moment leaves every action up to the last second of game time, and the recording
// replays to the same game.
TEST(Session, AKilledRunLeavesARecordingThatReplays) {
    testkit::TempFolder dir;
    auto script = dir.path / "in.txt", recorded = dir.path / "recorded.txt";
    auto whole = dir.path / "whole.json", replayed = dir.path / "replayed.json";
    std::ofstream(script) << kSteering;
    // Shared by the undisturbed run and the child process, so both play the same seed and script
    // and differ only in how they end.
    auto options = [&](rt::AppOptions& o) {
        o.seed = 5;
        o.inputFile = script.string();
    };
    RunHeadless(
        [&](rt::AppOptions& o) {
            options(o);
            o.reportFile = whole.string();
        },
        240);
    // The session to be killed needs a process of its own, since SIGKILL would take the test
    // program with it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through exit codes, not test macros, and leaves with _exit. A normal
        // return would run the parent's remaining tests a second time and delete the shared
        // temporary folder.
        rt::AppOptions o = testkit::HeadlessOptions();
        o.frames = 240;
        o.recordFile = recorded.string();
        options(o);
        rt::Session s(o);
        std::string error;
        if (!s.Start(error)) _exit(3);
        testkit::Frames(s, 239); // killed in the last frame, before Finish
        // SIGKILL cannot be caught, so no destructor runs and no stream buffer is flushed. The
        // file holds just what had been handed to the system by then.
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that could not start exits with 3 instead of dying from the signal, and the status
    // printed here shows which it was.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::string text = testkit::ReadText(recorded);
    EXPECT_EQ(text.find("quit"), std::string::npos) << "no quit line: the run never ended";
    // The last action is at 2.5 s and the kill comes after 239 frames, just under 4 s. That is
    // more than the one second that may be lost, so the line has to be there.
    EXPECT_NE(text.find(" stick 0 0\n"), std::string::npos) << text;
    // The replay runs 240 frames although the recorded run was killed after 239: the count comes
    // from the header, written when the run began.
    RunHeadless([&](rt::AppOptions& o) {
        o.inputFile = recorded.string();
        o.reportFile = replayed.string();
    });
    ExpectSameGame(whole, replayed);
}

// A write that fails, at the start or later in the run, stops the run with one line naming the file.
TEST(Session, AFailedRecordingWriteStopsTheRun) {
    {
        rt::AppOptions o = testkit::HeadlessOptions();
        // On Linux this device opens normally and fails on writing with "no space left". Start
        // must therefore push the header out to the file to notice, not just open it.
        o.recordFile = "/dev/full";
        std::string error;
        EXPECT_FALSE(rt::Session(o).Start(error));
        EXPECT_EQ(error, "/dev/full: cannot be written (No space left on device)");
    }
    // Later in the run: the file may grow only past its header, as on a disk that fills up.
    testkit::TempFolder dir;
    auto script = dir.path / "in.txt", recorded = dir.path / "recorded.txt";
    std::ofstream(script) << kSteering;
    // The file size limit set below holds for a whole process and cannot be raised again by an
    // ordinary one, so it is confined to a child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default a process that writes past its size limit is ended by this signal. Ignoring
        // it makes the write fail with "File too large" instead, an error the session can report.
        signal(SIGXFSZ, SIG_IGN);
        rt::AppOptions o = testkit::HeadlessOptions();
        o.frames = 600;
        o.seed = 1;
        o.inputFile = script.string();
        o.recordFile = recorded.string();
        rt::Session s(o);
        // The soft and the hard limit, both 120 bytes. Start has to succeed under it, and the
        // recorded actions that follow have to push the file over it.
        struct rlimit limit {
            120, 120
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        if (!s.Start(error)) _exit(3);
        const long long frames = testkit::RunToEnd(s);
        // The script ends at 2.5 s, so the failed write must show well before frame 300 (5 s).
        // Running on to the 600 frames asked for would mean the failure went unnoticed.
        const bool stopped =
            frames < 300 && s.failed() == recorded.string() + ": cannot be written (File too large)";
        // Exit code 3 means the session did not start and 4 that it did not stop as expected,
        // which tells the two apart in the parent's status.
        _exit(stopped ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A replay in the window plays the recorded level and opponents without storing them over the player's own.
TEST(Session, ReplayingARecordingLeavesThePlayersSettingsAlone) {
    testkit::TempFolder dir;
    std::filesystem::create_directories(dir.path / "lassoland");
    // The stored level 5 and opponents setting 0 both differ from what the recording asks for, so
    // a value written back would show in the file.
    std::ofstream(dir.path / "lassoland" / "settings.json") << R"({"level": 5, "aiAvailable": 0})";
    std::ofstream(dir.path / "rec.txt")
        << "# lassoland recording\n# seed 1\n# level 2\n# opponents off\n0.5 start\n";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because setenv may invalidate the pointer from getenv. After that, old
    // is used only to tell whether the variable was set at all.
    const std::string saved = old ? old : "";
    // Must come before the session is made, so that it finds the settings file in the test's
    // folder and not the one of the person running the tests.
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    {
        // Built without headless and without a settings file name, so the session uses the
        // player's settings as a run in the window does.
        rt::AppOptions o;
        o.inputFile = (dir.path / "rec.txt").string();
        o.contentDir = testkit::ContentDir();
        rt::Session s(o);
        std::string error;
        ASSERT_TRUE(s.Start(error)) << error;
        // Inside the session the recorded values are in force: level 2 instead of the stored 5,
        // and 1 for aiAvailable, which means the opponents are off.
        EXPECT_EQ(s.engine().Get<rt::Services>().settings().GetInt("level"), 2);
        EXPECT_EQ(s.engine().Get<rt::Services>().settings().GetInt("aiAvailable"), 1);
    }
    // A variable that was unset before is removed again, since an empty value is not the same as
    // none.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // Compared after the session has been destroyed, so settings saved on the way out would be
    // caught too. The text is compared as a whole, so even rewriting the same values in another
    // layout would fail.
    EXPECT_EQ(testkit::ReadText(dir.path / "lassoland" / "settings.json"),
              R"({"level": 5, "aiAvailable": 0})");
}
