// The record file: saving and loading back, every failure report, and saves that cannot write.
#include "score/clsScore.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "KillDuringSave.h"
#include "OddFiles.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/AtomicFile.h"
#include "host/VirtualHost.h"

namespace {

namespace fs = std::filesystem;

const std::string kNotFound = "スコアデータが見つかりません";
const std::string kCannotWrite = "スコアデータを書き込めません\r\n(開いている場合は閉じてください)";
// The failed save's message with the system's reason on its own line.
std::string CannotWrite(const std::string& reason) {
    return kCannotWrite + "\r\n" + reason;
}
std::string Damaged(int type) {
    return "TYPE-" + std::to_string(type) + ":スコアデータが破損しました";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A scorer with something in every kind of table, including a rank whose score times lines
// outgrows 32 bits.
void FillRecords(clsScore& s) {
    auto playA = [&](int32_t mode, int32_t tetras, int32_t drop) {
        s.GameInit();
        s.GameSetLv(20);
        for (int32_t i = 0; i < tetras; ++i)
            s.GameAdd(4, 0);
        s.GameAdd(0, drop);
        s.EntryScoreA(mode);
    };
    playA(clsScore::MODE_NORMAL, 2500, 99999999);
    playA(clsScore::MODE_NORMAL, 3, 100000);
    playA(clsScore::MODE_WIDE, 40, 150000);
    playA(clsScore::MODE_SUPER, 12, 0);
    playA(clsScore::MODE_INFINITY, 1, 7);
    for (int32_t lv : {0, 9, 19}) {
        for (int32_t hz : {0, 5}) {
            s.GameInit();
            s.GameSetLv(lv);
            for (int32_t i = 0; i < 7; ++i)
                s.GameAdd(4, 0);
            s.GameAdd(0, 1000 + lv * 100 + hz);
            s.EntryScoreB(lv, hz);
        }
    }
}

void ExpectSameRecords(const clsScore& a, const clsScore& b) {
    EXPECT_EQ(a.GetModeA(), b.GetModeA());
    for (int32_t rank = 0; rank < 10; ++rank)
        for (int32_t col = 0; col < 5; ++col) {
            EXPECT_EQ(a.GetScoreA(rank, col), b.GetScoreA(rank, col));
            EXPECT_EQ(a.GetLineA(rank, col), b.GetLineA(rank, col));
        }
    for (int32_t lv = 0; lv < 20; ++lv) {
        EXPECT_EQ(a.GetEmblemB(lv), b.GetEmblemB(lv));
        for (int32_t hz = 0; hz < 6; ++hz)
            for (int32_t rank = 0; rank < 3; ++rank)
                EXPECT_EQ(a.GetScoreB(rank, lv, hz), b.GetScoreB(rank, lv, hz));
    }
}

bool RecordsEmpty(const clsScore& s) {
    bool empty = s.GetModeA() == 0;
    for (int32_t rank = 0; rank < 10; ++rank)
        for (int32_t col = 0; col < 5; ++col)
            empty = empty && s.GetScoreA(rank, col) == 0 && s.GetLineA(rank, col) == 0;
    for (int32_t lv = 0; lv < 20; ++lv) {
        empty = empty && s.GetEmblemB(lv) == 0;
        for (int32_t hz = 0; hz < 6; ++hz)
            for (int32_t rank = 0; rank < 3; ++rank)
                empty = empty && s.GetScoreB(rank, lv, hz) == 0;
    }
    return empty;
}

// Packed bytes that unpack to 12240 + last zero bytes; the work area holds 3 * 4096 + 1 = 12289.
std::vector<uint8_t> Zeros(uint8_t last) {
    std::vector<uint8_t> packed{0x88, 0, 255};
    for (int units = 1; units < 48; ++units)
        packed.insert(packed.end(), {0, 255});
    packed.insert(packed.end(), {0, last});
    return packed;
}

class ScoreFileTest : public ::testing::Test {
  protected:
    void SetUp() override { codec.SetBASE64String(clsScore::kAlphabet); }
    // A test may leave the folder read-only; writable again, it can be removed.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
    }

    // A file whose line encodes these packed bytes with the scorer's alphabet.
    void WritePacked(const std::vector<uint8_t>& packed) {
        std::string line;
        codec.BytesToBASE64(packed, line);
        WriteAll(path, line + "\r\n");
    }
    void WriteValues(const std::vector<int32_t>& values) {
        std::vector<uint8_t> bytes, packed;
        ASSERT_TRUE(Encryption::LongsToBytes(values, bytes));
        ASSERT_TRUE(Encryption::Compress(bytes, packed));
        WritePacked(packed);
    }
    std::vector<int32_t> ReadValues() {
        std::string line = ReadAll(path);
        line = line.substr(0, line.find('\r'));
        std::vector<uint8_t> packed, bytes;
        std::vector<int32_t> values;
        EXPECT_TRUE(codec.BASE64ToBytes(packed, line));
        EXPECT_TRUE(Encryption::DeCompress(bytes, packed, 4096));
        EXPECT_TRUE(Encryption::BytesToLongs(values, bytes));
        return values;
    }
    void ExpectOneBox(const std::string& text) {
        ASSERT_EQ(host.Boxes().size(), 1u) << text;
        EXPECT_EQ(host.Boxes()[0].text, text);
        EXPECT_EQ(host.Boxes()[0].caption, "Falkrim2");
        EXPECT_EQ(host.Boxes()[0].buttons, Host::Buttons::Ok);
        EXPECT_EQ(host.Boxes()[0].icon, Host::Icon::Error);
    }

    TempFolder temp;
    VirtualHost host{temp.Path()};
    G_Basic::HostScope hostScope{host};
    Encryption codec;
    fs::path folder = temp.Dir();
    fs::path path = folder / "score.dat";
};

TEST_F(ScoreFileTest, SavedRecordsLoadBackExactly) {
    clsScore saved;
    FillRecords(saved);
    ASSERT_EQ(saved.GetScoreA(0, 0), 99999999);
    ASSERT_EQ(saved.GetLineA(0, 0), 9999);
    ASSERT_NE(saved.GetModeA(), 0);
    saved.SaveScore(path.string());
    EXPECT_TRUE(host.Boxes().empty());

    const std::string text = ReadAll(path);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find_first_not_of(clsScore::kAlphabet), text.size() - 2) << "one line of the alphabet";
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    const std::vector<int32_t> image = ReadValues();
    ASSERT_EQ(image.size(), 522u);
    EXPECT_EQ(image[0], saved.GetModeA());
    EXPECT_EQ(image[1], 9999) << "LineA of rank 0, Normal";
    EXPECT_EQ(image[66], 99999999) << "ScoreA of rank 0, Normal";
    EXPECT_EQ(image[116], saved.GetScoreA(0, 0) + saved.GetScoreA(1, 0)) << "SumScoreA of Normal";
    EXPECT_EQ(image[142 + 18 * 9 + 3 * 5], saved.GetScoreB(0, 9, 5));
    EXPECT_EQ(image[121 + 19], saved.GetEmblemB(19));

    clsScore loaded;
    EXPECT_TRUE(loaded.LoadScore(path.string()));
    EXPECT_TRUE(host.Boxes().empty());
    ExpectSameRecords(saved, loaded);

    // A second save of the loaded records writes the same line.
    loaded.SaveScore(path.string());
    EXPECT_EQ(ReadAll(path), text);
}

TEST_F(ScoreFileTest, IgnoresWhatFollowsTheFirstLine) {
    clsScore saved;
    FillRecords(saved);
    saved.SaveScore(path.string());
    std::string line = ReadAll(path);
    line.resize(line.size() - 2);
    for (const std::string& tail :
         {std::string("\r\nrubbish\r\n"), std::string("\n\x01\x02"), std::string()}) {
        WriteAll(path, line + tail);
        clsScore loaded;
        EXPECT_TRUE(loaded.LoadScore(path.string()));
        ExpectSameRecords(saved, loaded);
    }
}

TEST_F(ScoreFileTest, EveryDamageIsReportedAndLeavesTheRecordsEmpty) {
    clsScore good;
    FillRecords(good);
    good.SaveScore(path.string());
    std::vector<int32_t> image = ReadValues();
    ASSERT_EQ(image.size(), 522u);
    image[66 + 10 * 1 + 0] += 1; // a Wide score changed without its check value

    struct Case {
        const char* what;
        std::function<void()> write;
        std::string box;
    };
    const Case cases[] = {
        {"no file", [&] { fs::remove(path); }, kNotFound},
        {"empty file", [&] { WriteAll(path, ""); }, kNotFound},
        {"a folder",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         kNotFound},
        {"empty first line", [&] { WriteAll(path, "\r\nAAAA\r\n"); }, Damaged(2)},
        {"length 4n+1", [&] { WriteAll(path, "GGGGG\r\n"); }, Damaged(3)},
        {"unit cut short",
         [&] {
             WritePacked({0x66, 1});
         },
         Damaged(3)},
        {"past the work area", [&] { WritePacked(Zeros(50)); }, Damaged(3)},
        {"a full work area", [&] { WritePacked(Zeros(49)); }, Damaged(4)},
        {"a megabyte line", [&] { WriteAll(path, std::string(1 << 20, 'G')); }, Damaged(3)},
        {"no whole values",
         [&] {
             WritePacked({1, 2, 3});
         },
         Damaged(4)},
        {"no values",
         [&] {
             WritePacked({0x88, 5, 0});
         },
         Damaged(4)},
        {"too few values",
         [&] {
             WritePacked({1, 2, 3, 4});
         },
         Damaged(1)},
        {"too many values", [&] { WriteValues(std::vector<int32_t>(523, 0)); }, Damaged(1)},
        {"a changed score", [&] { WriteValues(image); }, Damaged(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualHost caseHost{temp.Path()};
        const G_Basic::HostScope caseScope{caseHost};
        std::error_code ec;
        fs::remove_all(path, ec);
        c.write();
        clsScore s;
        EXPECT_FALSE(s.LoadScore(path.string()));
        ASSERT_EQ(caseHost.Boxes().size(), 1u);
        EXPECT_EQ(caseHost.Boxes()[0].text, c.box);
        EXPECT_EQ(caseHost.Boxes()[0].caption, "Falkrim2");
        EXPECT_EQ(caseHost.Boxes()[0].icon, Host::Icon::Error);
        EXPECT_TRUE(RecordsEmpty(s));
    }
}

TEST_F(ScoreFileTest, FailedLoadKeepsTheRecordsInMemory) {
    clsScore s;
    FillRecords(s);
    clsScore copy = s;
    WriteAll(path, "\r\n");
    EXPECT_FALSE(s.LoadScore(path.string()));
    ExpectOneBox(Damaged(2));
    ExpectSameRecords(s, copy);
}

// A record file that is no regular file, or far larger than any real one, counts as missing:
// refused at once with its message, and a save leaves what is not a regular file alone.
TEST_F(ScoreFileTest, OddPathsLoadAsMissingAndSavesLeaveThemAlone) {
    clsScore s;
    FillRecords(s);
    const clsScore before = s;
    for (const OddFile::Kind kind : OddFile::AllKinds()) {
        SCOPED_TRACE(OddFile::Name(kind));
        VirtualHost caseHost{temp.Path()};
        const G_Basic::HostScope caseScope{caseHost};
        const OddFile odd(path, kind);
        EXPECT_LT(MillisecondsOf([&] { EXPECT_FALSE(s.LoadScore(path.string())); }), 500);
        ASSERT_EQ(caseHost.Boxes().size(), 1u);
        EXPECT_EQ(caseHost.Boxes()[0].text, kNotFound);
        ExpectSameRecords(s, before);
        if (kind == OddFile::Kind::DanglingLink || kind == OddFile::Kind::Huge) continue;
        const auto type = fs::symlink_status(path).type();
        EXPECT_LT(MillisecondsOf([&] { s.SaveScore(path.string()); }), 500);
        ASSERT_EQ(caseHost.Boxes().size(), 2u);
        const std::string& text = caseHost.Boxes()[1].text;
        EXPECT_EQ(text.substr(0, kCannotWrite.size() + 2), CannotWrite(""));
        EXPECT_GT(text.size(), kCannotWrite.size() + 2);
        EXPECT_EQ(fs::symlink_status(path).type(), type);
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    }
}

// A save killed at any moment leaves the old records or the merged ones, whole and loadable, and
// nothing that trips up the next save. The child puts the old file back (atomically too) before
// each save, so every merge starts from it.
TEST_F(ScoreFileTest, SavesKilledAtRandomMomentsLeaveOneWholeVersion) {
    clsScore oldRecords, unsaved;
    oldRecords.GameAdd(4, 0);
    oldRecords.EntryScoreA(clsScore::MODE_NORMAL);
    oldRecords.SaveScore(path.string());
    const std::string first = ReadAll(path);
    FillRecords(unsaved);
    const auto mergeOnce = [&] {
        clsScore copy = unsaved;
        copy.SaveScore(path.string());
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(AtomicFile::Write(path.string(), first));
        mergeOnce();
    }
    const auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 5;
    const std::string second = ReadAll(path);
    ASSERT_NE(second, first);
    ASSERT_TRUE(AtomicFile::Write(path.string(), first));

    const KillTally tally = KillDuringSaves(
        path, first, second,
        [&](bool later) {
            AtomicFile::Write(path.string(), first);
            if (later) mergeOnce();
        },
        [&] { return clsScore().LoadScore(path.string()); }, KillCount(),
        2 * oneSave + std::chrono::microseconds(500));
    EXPECT_EQ(tally.failure, "");
    std::printf("%d kills during saves of about %lld us: old file %d, new file %d, temporary left %d\n",
                tally.kills, static_cast<long long>(oneSave.count()), tally.oldSeen, tally.newSeen,
                tally.tempLeft);
    EXPECT_TRUE(host.Boxes().empty());
    ASSERT_TRUE(AtomicFile::Write(path.string(), first));
    mergeOnce();
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(ReadAll(path), second);
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

// The old file and its bytes, to compare after a failed save.
struct OldFile {
    explicit OldFile(const fs::path& path) : path(path) {
        clsScore old;
        old.GameAdd(4, 0);
        old.EntryScoreA(clsScore::MODE_NORMAL);
        old.SaveScore(path.string());
        bytes = ReadAll(path);
    }
    bool Intact() const { return ReadAll(path) == bytes && !fs::exists(path.string() + ".tmp"); }
    fs::path path;
    std::string bytes;
};

TEST_F(ScoreFileTest, SaveIntoAReadOnlyFolderReportsAndKeepsTheOldFileAndTheRecords) {
    const OldFile old(path);
    ASSERT_TRUE(host.Boxes().empty());
    clsScore s;
    FillRecords(s);
    const clsScore before = s;
    const std::string failure = RunAsOrdinaryUser(folder, [&] {
        s.SaveScore(path.string());
        s.SaveScore(path.string()); // every save tries again and says so again
        bool shown = host.Boxes().size() == 2;
        for (const auto& box : host.Boxes())
            shown = shown && box.text == CannotWrite("Permission denied") && box.icon == Host::Icon::Error;
        bool kept = true;
        for (int32_t rank = 0; rank < 10; ++rank)
            for (int32_t col = 0; col < 5; ++col)
                kept = kept && s.GetScoreA(rank, col) == before.GetScoreA(rank, col);
        return shown && kept;
    });
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(old.Intact());
    clsScore loaded;
    EXPECT_TRUE(loaded.LoadScore(path.string()));
    EXPECT_EQ(loaded.GetScoreA(0, 0), 1200);
}

TEST_F(ScoreFileTest, SaveCutOffMidwayReportsAndKeepsTheOldFile) {
    const OldFile old(path);
    clsScore s;
    FillRecords(s);
    // A file size limit stops the write after a few bytes, as a full disk would; unlike folder
    // permissions it binds the superuser too.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    s.SaveScore(path.string());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ExpectOneBox(CannotWrite("File too large"));
    EXPECT_TRUE(old.Intact());
}

TEST_F(ScoreFileTest, SaveBelowAPlainFileReports) {
    WriteAll(folder / "plain", "x");
    clsScore s;
    s.SaveScore((folder / "plain" / "score.dat").string());
    ExpectOneBox(CannotWrite("Not a directory"));
    EXPECT_EQ(ReadAll(folder / "plain"), "x");
}

// A damaged file is put aside once, by the first save over it, replacing an older one; a file
// that was only missing or empty is not.
TEST_F(ScoreFileTest, DamagedFileIsKeptAsBadByTheFirstSaveOnly) {
    struct Case {
        const char* what;
        const char* before; // nullptr: no file
        bool kept;
    };
    const Case cases[] = {{"damaged", "GGGGG\r\n", true},
                          {"bad check values", nullptr, true},
                          {"missing", nullptr, false},
                          {"empty", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(path, ec);
        WriteAll(folder / "score.dat.bad", "older");
        if (c.before != nullptr) WriteAll(path, c.before);
        if (c.kept && c.before == nullptr) {
            std::vector<int32_t> image(522, 0);
            image[66] = 5; // a score without its check value
            WriteValues(image);
        }
        const std::string original = fs::exists(path) ? ReadAll(path) : "";
        clsScore s;
        EXPECT_FALSE(s.LoadScore(path.string()));
        s.ResetScore();
        s.GameAdd(4, 0);
        s.EntryScoreA(clsScore::MODE_NORMAL);
        s.SaveScore(path.string());
        EXPECT_EQ(ReadAll(folder / "score.dat.bad"), c.kept ? original : "older");
        s.SaveScore(path.string());
        EXPECT_EQ(ReadAll(folder / "score.dat.bad"), c.kept ? original : "older");
        clsScore loaded;
        EXPECT_TRUE(loaded.LoadScore(path.string()));
        EXPECT_EQ(loaded.GetScoreA(0, 0), 1200);
    }
}

// One finished game: its points are all drop points, so any score can be made.
void Finish(clsScore& s, int32_t points, bool mission = false, int32_t lv = 0, int32_t hazard = 0) {
    s.GameInit();
    s.GameSetLv(lv);
    s.GameAdd(0, points);
    if (mission)
        s.EntryScoreB(lv, hazard);
    else
        s.EntryScoreA(clsScore::MODE_NORMAL);
}

// Two copies that loaded the same file each save a game: the later save merges the earlier one's
// records, ranks its own game among them and reports where it landed; emblems won by either stay.
// A file damaged meanwhile is put aside and the copy's own tables written.
TEST_F(ScoreFileTest, ASaveMergesWhatAnotherCopySavedMeanwhile) {
    clsScore start;
    Finish(start, 5000);
    start.SaveScore(path.string());
    clsScore a, b;
    ASSERT_TRUE(a.LoadScore(path.string()));
    ASSERT_TRUE(b.LoadScore(path.string()));
    Finish(a, 9000);
    Finish(a, 200, true, 3, 5); // a mission at the highest hazard: EMB_MAXHZ
    a.SaveScore(path.string());
    Finish(b, 7000);
    EXPECT_EQ(b.EntryRank(), 1); // first in b's own tables, before the save
    b.SaveScore(path.string());
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(b.EntryRank(), 2);
    clsScore merged;
    ASSERT_TRUE(merged.LoadScore(path.string()));
    for (const clsScore* s : {&b, &merged}) {
        EXPECT_EQ(s->GetScoreA(0, 0), 9000);
        EXPECT_EQ(s->GetScoreA(1, 0), 7000);
        EXPECT_EQ(s->GetScoreA(2, 0), 5000);
        EXPECT_EQ(s->GetScoreB(0, 3, 5), 200);
        EXPECT_EQ(s->GetEmblemB(3), clsScore::EMB_MAXHZ);
    }
    // Saved games are not entered again by a later save.
    a.SaveScore(path.string());
    clsScore again;
    ASSERT_TRUE(again.LoadScore(path.string()));
    ExpectSameRecords(again, merged);

    WriteAll(path, "GGGGG\r\n");
    Finish(a, 100);
    a.SaveScore(path.string());
    EXPECT_EQ(ReadAll(folder / "score.dat.bad"), "GGGGG\r\n");
    clsScore kept;
    ASSERT_TRUE(kept.LoadScore(path.string()));
    EXPECT_EQ(kept.GetScoreA(0, 0), 9000); // a's tables as a last saw them, with its new game
    EXPECT_EQ(kept.GetScoreA(3, 0), 100);
    EXPECT_EQ(a.EntryRank(), 4);
}

// Two processes saving games at the same moments: under the folder's lock every save merges the
// other's, so all ten games are in the file.
TEST_F(ScoreFileTest, SavesOfTwoProcessesAtOnceLoseNoGame) {
    pid_t children[2] = {};
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        if (children[c] == 0) {
            clsScore s;
            if (!s.LoadScore(path.string())) s.ResetScore();
            for (int g = 0; g < 5; ++g) {
                Finish(s, 1000 * (2 * g + c + 1));
                s.SaveScore(path.string());
            }
            _exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    clsScore s;
    ASSERT_TRUE(s.LoadScore(path.string()));
    for (int32_t rank = 0; rank < 10; ++rank)
        EXPECT_EQ(s.GetScoreA(rank, 0), 1000 * (10 - rank)) << rank;
}

// A disk that fills up: a small tmpfs of its own, mounted in a mount namespace of a child so that
// nothing outlives the test. Where the machine allows no such mount, the test says so and skips;
// the write-size limit above covers a write cut off.
TEST_F(ScoreFileTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(77);
        const OldFile old(disk / "score.dat");
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 64 && filler.write(block.data(), block.size()).flush(); ++i) {
            }
        }
        clsScore s;
        FillRecords(s);
        s.SaveScore((disk / "score.dat").string());
        const bool told =
            host.Boxes().size() == 1 && host.Boxes()[0].text == CannotWrite("No space left on device");
        _exit(told && old.Intact() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine lets no test mount a tmpfs of its own";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
