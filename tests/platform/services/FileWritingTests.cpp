// Whole-file writes: what each kind of thing at the path becomes, failures that leave nothing behind, and the
// checks made on output paths before a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TempFolder.h"
#include "platform/services/FileWriting.h"

namespace fs = std::filesystem;
using testkit::ReadText;

namespace {

struct TempDir : testkit::TempFolder {
    TempDir() : TempFolder("lassoland-write") {}
};

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(WriteWholeFile, RegularFilesAreReplacedLinksFollowedAndOtherFilesWrittenInPlace) {
    TempDir dir;
    std::string error;
    // A regular file: replaced, keeping its permissions, nothing else left in the folder.
    fs::path plain = dir.path / "report.json";
    std::ofstream(plain) << "old";
    fs::permissions(plain, fs::perms(0640));
    ASSERT_TRUE(rt::WriteWholeFile(plain.string(), "new", error)) << error;
    EXPECT_EQ(ReadText(plain), "new");
    EXPECT_EQ(fs::status(plain).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"report.json"});

    // A symbolic link (relative, and to a file not yet there): its target is written, the link stays.
    fs::create_directory(dir.path / "real");
    fs::create_symlink("real/target.json", dir.path / "link.json");
    ASSERT_TRUE(rt::WriteWholeFile((dir.path / "link.json").string(), "through", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.path / "link.json"));
    EXPECT_EQ(ReadText(dir.path / "real" / "target.json"), "through");

    // A pipe: written into, not replaced by a file.
    fs::path fifo = dir.path / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(rt::WriteWholeFile(fifo.string(), "piped", error)) << error;
    EXPECT_TRUE(fs::is_fifo(fifo));
    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "piped");
    ::close(reader);
    // Without a reader a pipe fails at once instead of hanging.
    EXPECT_FALSE(rt::WriteWholeFile(fifo.string(), "nobody", error));

    // A device node (a private null device, which only root may make): stays a device.
    fs::path null = dir.path / "null";
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ASSERT_TRUE(rt::WriteWholeFile(null.string(), "gone", error)) << error;
        EXPECT_TRUE(fs::is_character_file(null));
    }

    // A folder: refused, untouched.
    fs::create_directory(dir.path / "folder");
    EXPECT_FALSE(rt::WriteWholeFile((dir.path / "folder").string(), "x", error));
    EXPECT_EQ(error, "it is a folder");
    EXPECT_TRUE(fs::is_directory(dir.path / "folder"));
}

TEST(WriteWholeFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    std::ofstream(file) << "{\"level\": 3}\n";
    // A file size limit makes the write itself fail part way (as a full disk would).
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        bool ok = rt::WriteWholeFile(file.string(), std::string(100, 'x'), error);
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write must report its failure";
    EXPECT_EQ(ReadText(file), "{\"level\": 3}\n");
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"settings.json"});
}

TEST(WriteWholeFile, StaleTemporariesOfThatFileAloneAreRemoved) {
    TempDir dir;
    for (const char* name : {".settings.json.Ab12Cd", ".settings.json.zzzzzz", ".settings.json.tmp",
                             ".other.json.Ab12Cd", "settings.json"})
        std::ofstream(dir.path / name) << "x";
    EXPECT_EQ(rt::RemoveStaleTemporaries((dir.path / "settings.json").string()), 2);
    EXPECT_EQ(Names(dir.path),
              (std::vector<std::string>{".other.json.Ab12Cd", ".settings.json.tmp", "settings.json"}));
}

TEST(CanWriteFile, NamesWhatStandsInTheWay) {
    TempDir dir;
    std::ofstream(dir.path / "file") << "x";
    struct Case {
        fs::path path;
        bool ok;
        const char* reason;
    } cases[] = {
        {dir.path / "new.json", true, ""},
        {dir.path / "file", true, ""},
        {"/dev/null", true, ""},
        {dir.path, false, "it is a folder"},
        {dir.path / "missing" / "r.json", false, "not found"},
        {dir.path / "file" / "r.json", false, "file is not a folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(rt::CanWriteFile(c.path.string(), error), c.ok) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}
