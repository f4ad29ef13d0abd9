// Whole-file replacement: through links, and when the write is cut off midway.
#include "host/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "CutOffWrites.h"
#include "OddFiles.h"
#include "TempFolder.h"
#include "host/ProfileFile.h"

namespace {

TEST(AtomicFile, ThroughALinkTheTargetChangesAndTheLinkStays) {
    TempFolder folder;
    folder.Write("real.ini", "old");
    std::filesystem::create_symlink(folder.File("real.ini"), folder.File("link.ini"));
    ASSERT_TRUE(AtomicFile::Write(folder.File("link.ini"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(folder.Read("real.ini"), "new");
}

// Both writers of the program folder: a settings write cut off midway keeps the old file whole
// and leaves no scrap behind.
TEST(AtomicFile, AWriteCutOffKeepsTheOldFileWhole) {
    TempFolder folder;
    const std::string old = "[KEY]\r\nP1_LEFT=86\r\nP1_RIGHT=78\r\n";
    folder.Write("falKRIM.ini", old);
    bool written = true;
    {
        CutOffWrites limit;
        written =
            static_cast<bool>(ProfileFile::WriteString(folder.File("falKRIM.ini"), "KEY", "P1_UP", "71"));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(folder.Read("falKRIM.ini"), old);
    EXPECT_FALSE(folder.Exists("falKRIM.ini.tmp"));
    {
        CutOffWrites limit;
        EXPECT_FALSE(AtomicFile::Write(folder.File("fresh.dat"), std::string(100, 'x')));
    }
    EXPECT_FALSE(folder.Exists("fresh.dat"));
    EXPECT_FALSE(folder.Exists("fresh.dat.tmp"));
}

// Each save writes a temporary of its own; temporaries that killed processes left are cleared
// by the next save, while one of a process still running, or anything but a regular file, stays.
TEST(AtomicFile, StaleTemporariesOfDeadProcessesGoAndNoOtherFile) {
    TempFolder folder;
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    const std::string dead = "score.dat." + std::to_string(child) + "-3.tmp";
    const std::string living = "score.dat.1-0.tmp";
    folder.Write("score.dat", "old");
    folder.Write(dead, "half a save");
    folder.Write(living, "another copy's save");
    folder.Write("score.dat.tmp", "not of this form");
    EXPECT_TRUE(AtomicFile::Write(folder.File("score.dat"), "new"));
    EXPECT_EQ(folder.Read("score.dat"), "new");
    EXPECT_FALSE(folder.Exists(dead));
    EXPECT_TRUE(folder.Exists(living));
    EXPECT_TRUE(folder.Exists("score.dat.tmp"));
    for (const OddFile::Kind kind : {OddFile::Kind::Fifo, OddFile::Kind::Directory}) {
        const OddFile odd(folder.File(dead), kind);
        EXPECT_LT(MillisecondsOf([&] { EXPECT_TRUE(AtomicFile::Write(folder.File("score.dat"), "newer")); }),
                  500)
            << OddFile::Name(kind);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder.File(dead))));
    }
}

// The player's permission bits survive a save; a file nobody may write is not replaced, not even
// by the superuser, and the refusal names its reason.
TEST(AtomicFile, KeepsTheModeAndLeavesAReadOnlyFileAlone) {
    struct Case {
        mode_t mode;
        bool written;
    };
    for (const Case c :
         {Case{0600, true}, Case{0640, true}, Case{0666, true}, Case{0444, false}, Case{0400, false}}) {
        SCOPED_TRACE(c.mode);
        TempFolder folder;
        folder.Write("falKRIM.ini", "old");
        chmod(folder.File("falKRIM.ini").c_str(), c.mode);
        const AtomicFile::Result result = AtomicFile::Write(folder.File("falKRIM.ini"), "new");
        EXPECT_EQ(static_cast<bool>(result), c.written);
        EXPECT_EQ(folder.Read("falKRIM.ini"), c.written ? "new" : "old");
        if (!c.written) EXPECT_EQ(result.Reason(), "Permission denied");
        struct stat st {};
        ASSERT_EQ(stat(folder.File("falKRIM.ini").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}

// Copies of the game writing one settings file at the same time: the folder's lock makes each
// read-edit-replace whole, so no copy's key is lost to another's older text.
TEST(AtomicFile, SettingsWritesOfTwoProcessesAtOnceAllSurvive) {
    TempFolder folder;
    const std::string path = folder.File("falKRIM.ini");
    constexpr int kKeys = 40;
    pid_t children[2] = {};
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        if (children[c] == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k)
                ok = static_cast<bool>(ProfileFile::WriteString(
                         path, c == 0 ? "KEY" : "BGM", "K" + std::to_string(k), std::to_string(k))) &&
                     ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char* section : {"KEY", "BGM"})
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(ProfileFile::GetInt(path, section, "K" + std::to_string(k), -1), k) << section << k;
}

} // namespace
