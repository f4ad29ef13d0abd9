// Replays kept with the record tables: each stays with its entry and goes when its entry goes.
#include "score/ReplayShelf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

#include "CutOffWrites.h"
#include "KillDuringSave.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"

namespace {

namespace fs = std::filesystem;

class ReplayShelfTest : public ::testing::Test {
  protected:
    // An A-Style Normal game of `tetras` tetras and `drop` drop points, entered in the records
    // and kept as the player keeps it; its seed tells the games apart.
    void PlayA(int32_t tetras, int32_t drop) {
        records_.GameInit();
        for (int32_t i = 0; i < tetras; ++i)
            records_.GameAdd(4, 0);
        records_.GameAdd(0, drop);
        records_.EntryScoreA(clsScore::MODE_NORMAL);
        Keep(Replay(1, 0, drop), true);
    }
    void Keep(const ReplayFile& replay, bool entered) {
        ASSERT_TRUE(shelf_.KeepLast(replay));
        if (!entered) return;
        records_.AttachReplay(replay.Encode());
        records_.SaveScore(folder_.File("score.dat"));
    }
    ReplayFile Replay(int32_t gameType, int32_t outcome, uint32_t seed) const {
        ReplayFile::Setup setup;
        setup.gameType = gameType;
        setup.level = {4, 0};
        setup.hazard = {2, 0};
        setup.seed = seed;
        ReplayFile replay(setup);
        replay.AddPass(1, {ReplayFile::KEY_FALL, 0});
        replay.SetResult({outcome, records_.Score(), {records_.LineCount(), 0}, {0, 0}, seed});
        return replay;
    }
    // The seed of each entry's replay in the Normal table, 0 where it has none.
    std::vector<uint32_t> SeedsByRank() const {
        std::vector<uint32_t> seeds;
        for (int32_t rank = 0; rank < 10; ++rank) {
            const std::optional<ReplayFile> replay = shelf_.Entry({1, 0, 0, 0}, rank, records_);
            seeds.push_back(replay ? replay->GetSetup().seed : 0);
        }
        return seeds;
    }
    size_t FilesOnShelf() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(shelf_.Folder()), fs::directory_iterator()));
    }

    TempFolder folder_;
    VirtualHost host_{folder_.Path()};
    G_Basic::HostScope scope_{host_};
    clsScore records_;
    ReplayShelf shelf_{folder_.File("score.dat")};
};

TEST_F(ReplayShelfTest, EachReplayStaysWithItsEntryAsRanksShift) {
    PlayA(5, 20); // the second best
    PlayA(1, 10); // the worst
    PlayA(9, 30); // the best
    EXPECT_EQ(SeedsByRank(), (std::vector<uint32_t>{30, 20, 10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(shelf_.Folder(), folder_.Path() + "replays/");
    EXPECT_EQ(shelf_.Last().replay->GetSetup().seed, 30u);
    EXPECT_EQ(FilesOnShelf(), 4u);
    EXPECT_TRUE(host_.Boxes().empty());
}

TEST_F(ReplayShelfTest, AnEleventhEntryPushesTheTenthsReplayOut) {
    for (int32_t n = 1; n <= 10; ++n)
        PlayA(n, 100 + n);
    EXPECT_EQ(SeedsByRank(), (std::vector<uint32_t>{110, 109, 108, 107, 106, 105, 104, 103, 102, 101}));
    PlayA(11, 111);
    EXPECT_EQ(SeedsByRank(), (std::vector<uint32_t>{111, 110, 109, 108, 107, 106, 105, 104, 103, 102}));
    EXPECT_EQ(FilesOnShelf(), 11u); // ten entries and the last game
    // A game that enters nothing is only the last game, and takes no entry's replay away.
    PlayA(0, 0);
    EXPECT_EQ(SeedsByRank()[9], 102u);
    EXPECT_EQ(shelf_.Last().replay->GetSetup().seed, 0u);
    EXPECT_EQ(FilesOnShelf(), 11u);
}

// A lost mission and a battle enter no table; a cleared mission enters its level and hazard.
TEST_F(ReplayShelfTest, OnlyClearedMissionsJoinTheirTable) {
    const ReplayShelf::Table table{2, 0, 4, 2};
    records_.GameInit();
    records_.GameSetLv(4);
    records_.GameAdd(2, 50);
    Keep(Replay(3, 1, 7), false);
    Keep(Replay(2, 0, 8), false);
    EXPECT_EQ(FilesOnShelf(), 1u);
    EXPECT_EQ(shelf_.Last().replay->GetSetup().seed, 8u);
    records_.EntryScoreB(4, 2);
    Keep(Replay(2, 3, 9), true);
    const std::optional<ReplayFile> best = shelf_.Entry(table, 0, records_);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->GetSetup().seed, 9u);
    EXPECT_FALSE(shelf_.Entry(table, 1, records_));
    EXPECT_FALSE(shelf_.Entry({2, 0, 4, 3}, 0, records_));
}

// A damaged file on the shelf is no entry's replay, and the entries beside it keep theirs.
TEST_F(ReplayShelfTest, DamagedFilesAreSkipped) {
    PlayA(3, 5);
    for (const fs::directory_entry& entry : fs::directory_iterator(shelf_.Folder())) {
        std::string bytes = folder_.Read("replays/" + entry.path().filename().string());
        bytes[bytes.size() / 2] ^= 1;
        folder_.Write("replays/" + entry.path().filename().string(), bytes);
    }
    EXPECT_EQ(SeedsByRank()[0], 0u);
    EXPECT_EQ(shelf_.Last().refusal, ReplayFile::Refusal::Damaged);
    PlayA(4, 6);
    EXPECT_EQ(SeedsByRank()[0], 6u);
}

// Files of a hostile folder, each with the best entry's result, neither take its place nor cost it
// its replay; the next save clears them out, reading none of them.
TEST_F(ReplayShelfTest, StrayFilesWithAnEntrysResultAreNoEntrysReplay) {
    PlayA(3, 5);
    const ReplayFile genuine = *shelf_.Entry({1, 0, 0, 0}, 0, records_);
    for (uint32_t n = 0; n < 100; ++n) {
        const std::string bytes = Replay(1, 0, 1000 + n).Encode();
        folder_.Write("replays/A0-" + ReplayFile::CheckOf(bytes) + ".rpl", bytes);
    }
    // One more under the genuine file's own name, its check value made to fit.
    const std::string own = "replays/A0-" + ReplayFile::CheckOf(genuine.Encode()) + ".rpl";
    folder_.Write(own, Replay(1, 0, 4242).Encode());
    EXPECT_FALSE(shelf_.Entry({1, 0, 0, 0}, 0, records_));
    folder_.Write(own, genuine.Encode());
    EXPECT_EQ(SeedsByRank()[0], 5u);
    PlayA(1, 1);
    EXPECT_EQ(SeedsByRank(), (std::vector<uint32_t>{5, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FilesOnShelf(), 3u);
}

// Each file is saved on its own: a last game that cannot be written costs no entry its replay,
// and says why.
TEST_F(ReplayShelfTest, ALastGameThatCannotBeWrittenCostsNoEntryItsReplay) {
    fs::create_directories(folder_.File("replays/last.rpl"));
    records_.GameInit();
    records_.GameAdd(4, 3);
    records_.EntryScoreA(clsScore::MODE_NORMAL);
    const ReplayFile replay = Replay(1, 0, 3);
    EXPECT_FALSE(shelf_.KeepLast(replay));
    records_.AttachReplay(replay.Encode());
    records_.SaveScore(folder_.File("score.dat"));
    EXPECT_EQ(SeedsByRank()[0], 3u);
}

// On a full disk neither the record nor its replay is saved, and the failure is told with its
// reason; both wait in memory and go with the next save that can be made.
TEST_F(ReplayShelfTest, OnAFullDiskTheReplayWaitsWithItsRecord) {
    PlayA(1, 1);
    records_.GameInit();
    records_.GameAdd(4, 2);
    records_.GameAdd(4, 2);
    records_.EntryScoreA(clsScore::MODE_NORMAL);
    const ReplayFile replay = Replay(1, 0, 2);
    records_.AttachReplay(replay.Encode());
    {
        CutOffWrites full;
        records_.SaveScore(folder_.File("score.dat"));
    }
    ASSERT_FALSE(host_.Boxes().empty());
    EXPECT_NE(host_.Boxes()[0].text.find(AtomicFile::Result{EFBIG}.Reason()), std::string::npos)
        << host_.Boxes()[0].text;
    clsScore onDisk;
    ASSERT_TRUE(onDisk.LoadScore(folder_.File("score.dat")));
    EXPECT_EQ(onDisk.GetScoreA(0, 0), records_.GetScoreA(1, 0));
    records_.SaveScore(folder_.File("score.dat"));
    EXPECT_EQ(SeedsByRank(), (std::vector<uint32_t>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A save killed at any moment leaves every record of score.dat with its replay: the replay goes
// first, and one that no entry has yet is cleared by the next save.
TEST_F(ReplayShelfTest, EveryRecordASaveKilledAtAnyMomentKeepsHasItsReplay) {
    const auto game = [this](clsScore& records, int32_t tetras, uint32_t seed) {
        records.GameInit();
        for (int32_t i = 0; i < tetras; ++i)
            records.GameAdd(4, 0);
        records.EntryScoreA(clsScore::MODE_NORMAL);
        ReplayFile::Setup setup;
        setup.seed = seed;
        ReplayFile replay(setup);
        replay.AddPass(1, {});
        replay.SetResult({0, records.Score(), {records.LineCount(), 0}, {0, 0}, seed});
        records.AttachReplay(replay.Encode());
    };
    const auto everyRecordHasItsReplay = [](const std::string& path) {
        clsScore loaded;
        if (!loaded.LoadScore(path)) return false;
        const ReplayShelf shelf(path);
        for (int32_t rank = 0; rank < 10 && loaded.GetScoreA(rank, 0) > 0; ++rank)
            if (!shelf.Entry({1, 0, 0, 0}, rank, loaded)) return false;
        return true;
    };
    std::mt19937 random(38);
    for (int n = 0; n < KillCount(); ++n) {
        const std::string path = folder_.File("k" + std::to_string(n) + "/score.dat");
        fs::create_directories(fs::path(path).parent_path());
        clsScore first;
        game(first, 2, 1);
        first.SaveScore(path);
        const pid_t child = fork();
        if (child == 0) {
            clsScore later;
            for (uint32_t n = 0;; ++n) {
                game(later, 3 + static_cast<int32_t>(n % 5), 100 + n);
                later.SaveScore(path);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(everyRecordHasItsReplay(path)) << "after kill " << n;
        // A clean start's next save clears what the kill left.
        clsScore next;
        ASSERT_TRUE(next.LoadScore(path));
        game(next, 1, 7);
        next.SaveScore(path);
        EXPECT_TRUE(everyRecordHasItsReplay(path)) << "after the save that followed kill " << n;
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(ReplayShelf(path).Folder()))
            files += entry.path().filename().string()[0] == 'A';
        clsScore saved;
        saved.LoadScore(path);
        size_t records = 0;
        while (records < 10 && saved.GetScoreA(static_cast<int32_t>(records), 0) > 0)
            ++records;
        EXPECT_EQ(files, records) << "after kill " << n;
    }
    EXPECT_TRUE(host_.Boxes().empty());
}

} // namespace
