// Replays kept with the record tables: each stays with its entry and goes when its entry goes.
#include "score/ReplayShelf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "score/clsScore.h"

namespace {

namespace fs = std::filesystem;

class ReplayShelfTest : public ::testing::Test {
  protected:
    // An A-Style Normal game of `tetras` tetras and `drop` drop points, entered in the records
    // and kept; its seed tells the games apart.
    void PlayA(int32_t tetras, int32_t drop) {
        records_.GameInit();
        for (int32_t i = 0; i < tetras; ++i)
            records_.GameAdd(4, 0);
        records_.GameAdd(0, drop);
        records_.EntryScoreA(clsScore::MODE_NORMAL);
        ASSERT_TRUE(shelf_.Keep(Replay(1, 0, drop), records_));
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
    ASSERT_TRUE(shelf_.Keep(Replay(3, 1, 7), records_));
    ASSERT_TRUE(shelf_.Keep(Replay(2, 0, 8), records_));
    EXPECT_EQ(FilesOnShelf(), 1u);
    EXPECT_EQ(shelf_.Last().replay->GetSetup().seed, 8u);
    records_.EntryScoreB(4, 2);
    ASSERT_TRUE(shelf_.Keep(Replay(2, 3, 9), records_));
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

} // namespace
