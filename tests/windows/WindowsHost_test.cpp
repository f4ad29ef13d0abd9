// The Windows counterparts of the host's POSIX pieces: replacement, locking, mapping, reading,
// DLLs, folders and languages, on real files under Wine or Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "TempFolder.h"
#include "host/AtomicFile.h"
#include "host/DataFolder.h"
#include "host/DesktopLanguages.h"
#include "host/FolderLock.h"
#include "host/MappedFile.h"
#include "host/RegularFile.h"
#include "host/ScratchFolder.h"
#include "host/SharedLibrary.h"
#include "host/WindowsText.h"

namespace {

// Reads at most 1 MiB; on failure it returns the error code in angle brackets, so a failed read
// shows its errno in the comparison instead of passing as empty text.
std::string ReadAll(const std::string& path) {
    RegularFile::Error error = 0;
    const auto bytes = RegularFile::ReadWhole(path, 1 << 20, error);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<" + std::to_string(error) + ">";
}

} // namespace

TEST(WindowsAtomicFile, WritesReplacesAndLeavesNoTemporary) {
    TempFolder dir;
    // A name outside the ANSI code page goes through the wide calls whole.
    const std::string file = dir.Path() + "記録.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "first"));
    ASSERT_TRUE(AtomicFile::Write(file, "second, longer"));
    EXPECT_EQ(ReadAll(file), "second, longer");
    // The name is made wide before the lookup so the non-ANSI name is found; a ".tmp" beside the
    // target would mean the replacement left its temporary behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(WindowsText::Wide(file + ".tmp"))));
}

TEST(WindowsAtomicFile, RefusesWhatIsNoWritablePlainFile) {
    TempFolder dir;
    const std::string locked = dir.File("locked.dat");
    ASSERT_TRUE(AtomicFile::Write(locked, "kept"));
    // The read-only file and the folder cannot be replaced; Replaceable and Write must report the
    // same errno for each, and the old content must survive.
    ASSERT_TRUE(SetFileAttributesW(WindowsText::Wide(locked).c_str(), FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directory(dir.Dir() / "folder.dat");
    const struct {
        std::string path;
        int error;
    } cases[] = {{locked, EACCES}, {dir.File("folder.dat"), EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AtomicFile::Replaceable(c.path).error, c.error);
        EXPECT_EQ(AtomicFile::Write(c.path, "new").error, c.error);
    }
    EXPECT_EQ(ReadAll(locked), "kept");
    // The read-only mark is cleared again before the test folder is cleaned up.
    SetFileAttributesW(WindowsText::Wide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    // A file that does not exist yet counts as replaceable.
    EXPECT_TRUE(AtomicFile::Replaceable(dir.File("missing.dat")));
}

TEST(WindowsAtomicFile, KeepsTheOldFilesAttributes) {
    TempFolder dir;
    const std::string file = dir.File("score.dat");
    ASSERT_TRUE(AtomicFile::Write(file, "old"));
    ASSERT_TRUE(SetFileAttributesW(WindowsText::Wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Wine keeps the mark only where the file system holds DOS attributes.
    if (!(GetFileAttributesW(WindowsText::Wide(file).c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system keeps no hidden mark";
    ASSERT_TRUE(AtomicFile::Write(file, "new"));
    // The hidden mark set on the old file must be found on the file written in its place.
    EXPECT_TRUE(GetFileAttributesW(WindowsText::Wide(file).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(ReadAll(file), "new");
}

// The second thread blocks in its FolderLock until the first is released; the 100 ms sleep gives
// it time to reach the lock, and released is set before the reset, so it reads true only if it
// waited. releasedBeforeSecond is read only after join.
TEST(WindowsFolderLock, SecondLockWaitsForTheFirst) {
    TempFolder dir;
    const std::string file = dir.File("score.dat");
    auto first = std::make_unique<FolderLock>(file);
    std::atomic<bool> released{false};
    bool releasedBeforeSecond = false;
    std::thread second([&] {
        const FolderLock lock(file);
        releasedBeforeSecond = released;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    released = true;
    first.reset();
    second.join();
    EXPECT_TRUE(releasedBeforeSecond);
}

TEST(WindowsMappedFile, MapsPlainFilesAndRefusesTheRest) {
    TempFolder dir;
    dir.Write("picture.bmp", "BM0123456789");
    dir.Write("empty.bmp", "");
    std::filesystem::create_directory(dir.Dir() / "folder");
    // A limit below the 12-byte size gives EFBIG and no bytes; an empty file maps to no bytes with
    // error 0.
    const struct {
        std::string path;
        size_t limit;
        std::string bytes;
        int error;
    } cases[] = {{dir.File("picture.bmp"), 100, "BM0123456789", 0},
                 {dir.File("picture.bmp"), 5, "", EFBIG},
                 {dir.File("empty.bmp"), 100, "", 0},
                 {dir.File("folder"), 100, "", EISDIR},
                 {dir.File("missing.bmp"), 100, "", ENOENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
        // Starts at -1 so that a case expecting 0 shows MappedFile set it.
        RegularFile::Error error = -1;
        const MappedFile map(c.path, c.limit, error);
        EXPECT_EQ(std::string(map.Bytes().begin(), map.Bytes().end()), c.bytes);
        // For the one mapped file with bytes, the error value is left unchecked.
        if (c.error != 0 || c.bytes.empty()) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(WindowsRegularFile, RefusesFoldersDevicesAndLargeFilesUnread) {
    TempFolder dir;
    dir.Write("settings.ini", "[UI]\n");
    std::filesystem::create_directory(dir.Dir() / "folder");
    // "NUL" is the Windows null device; a limit of 3, below the file's five bytes, gives EFBIG.
    const struct {
        std::string path;
        size_t limit;
        int error;
    } cases[] = {{"NUL", 100, ENODEV},
                 {dir.File("folder"), 100, EISDIR},
                 {dir.File("missing.ini"), 100, ENOENT},
                 {dir.File("settings.ini"), 3, EFBIG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RegularFile::Error error = 0;
        EXPECT_FALSE(RegularFile::ReadWhole(c.path, c.limit, error));
        EXPECT_EQ(error, c.error);
    }
    // Under a large limit the same file reads whole, so the EFBIG above came from the limit alone.
    EXPECT_EQ(ReadAll(dir.File("settings.ini")), "[UI]\n");
}

TEST(WindowsSharedLibrary, BindsFromADllAndNamesWhatIsMissing) {
    SharedLibrary kernel("kernel32.dll");
    using TickCount = unsigned long long __stdcall();
    // GetTickCount64 uses __stdcall, so the bound function type must carry it for the call to
    // match.
    TickCount* ticks = kernel.Bind<TickCount>("GetTickCount64");
    ASSERT_NE(ticks, nullptr);
    EXPECT_GT(ticks(), 0u);
    // An unknown name binds to nullptr and Problem then names the function; a library that cannot
    // load fails Open and Problem names the file.
    EXPECT_EQ(kernel.Bind<void()>("NoSuchFunction"), nullptr);
    EXPECT_NE(kernel.Problem().find("NoSuchFunction"), std::string::npos) << kernel.Problem();

    SharedLibrary missing("falkrim-no-such-library.dll");
    EXPECT_FALSE(missing.Open());
    EXPECT_NE(missing.Problem().find("falkrim-no-such-library.dll"), std::string::npos) << missing.Problem();
}

TEST(WindowsDataFolder, ProgramFolderWhenWritableElseApplicationData) {
    TempFolder dir;
    // A writable temp folder is kept as the data folder, and the probe that decided leaves it
    // empty.
    EXPECT_EQ(DataFolder::Choose(dir.Path()), dir.Path());
    // The probe that decided leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Dir()));
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    // The per-user folder is APPDATA plus "\falkrim".
    EXPECT_EQ(DataFolder::PerUser(), std::string(appData) + "\\falkrim");
}

TEST(WindowsScratchFolder, MadeEmptyAndRemovedWithItsFiles) {
    std::filesystem::path made;
    {
        const ScratchFolder scratch("falkrim-scratch-");
        ASSERT_FALSE(scratch.Path().empty());
        // Kept as a wide path so the folder can still be checked after scratch is gone.
        made = std::filesystem::path(WindowsText::Wide(scratch.Path()));
        EXPECT_TRUE(std::filesystem::is_empty(made));
        EXPECT_TRUE(AtomicFile::Write(scratch.Path() + "file", "x"));
    }
    // Leaving the scope removed the folder together with the file written into it.
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST(WindowsDesktopLanguages, ListsTheDisplayLanguagesInLanguagesForm) {
    const std::string list = DesktopLanguages::List();
    // "en_US", "ja_JP:en_US", "zh_Hans_CN": what Language reads from LANGUAGE.
    const std::regex form("[a-z]{2,3}(_[A-Za-z0-9]+)*(:[a-z]{2,3}(_[A-Za-z0-9]+)*)*");
    // The list is one or more language tags joined by colons.
    EXPECT_TRUE(std::regex_match(list, form)) << list;
}
