// The replay file: passes read back as written, its size, and every kind of file it refuses.
#include "score/ReplayFile.h"

#include <gtest/gtest.h>

#include <vector>

#include "TempFolder.h"
#include "score/OtherSideTape.h"

namespace {

using Pass = ReplayFile::Pass;
using Refusal = ReplayFile::Refusal;

ReplayFile::Setup BattleSetup() {
    ReplayFile::Setup setup;
    setup.gameType = 3;
    setup.mode = 4;
    setup.line = 3;
    setup.music = 8;
    setup.level = {19, 7};
    setup.hazard = {5, 2};
    setup.seed = 0xDEADBEEF;
    // Close to the top of the clock, so the passes wrap past it.
    setup.startTime = INT32_MAX - 1000;
    return setup;
}

ReplayFile::Result SomeResult() {
    return {2, 123456, {25, 31}, {19, 20}, 0xCAFEF00D};
}

std::vector<Pass> ReadBack(const ReplayFile& replay) {
    std::vector<Pass> passes;
    ReplayFile::Cursor cursor(replay);
    for (Pass pass; cursor.Next(pass);)
        passes.push_back(pass);
    return passes;
}

// Passes of every shape: runs of even steps, key changes in one well and both, two passes in
// the same millisecond, a long pause, steps that change without a key change.
std::vector<Pass> MixedPasses(int32_t start) {
    std::vector<Pass> passes;
    auto at = [&](int32_t dt, uint8_t k0, uint8_t k1) {
        const int32_t last = passes.empty() ? start : passes.back().time;
        passes.push_back(
            {static_cast<int32_t>(static_cast<uint32_t>(last) + static_cast<uint32_t>(dt)), {k0, k1}});
    };
    for (int i = 0; i < 50; ++i)
        at(1, 0, 0);
    at(0, 0, 0);
    at(0, ReplayFile::KEY_LEFT, 0);
    for (int i = 0; i < 20; ++i)
        at(3, ReplayFile::KEY_LEFT, 0);
    at(2, ReplayFile::KEY_LEFT | ReplayFile::KEY_LTURN, ReplayFile::KEY_FALL);
    at(1, ReplayFile::KEY_RTURN, ReplayFile::KEY_FALL);
    at(600000, 0, ReplayFile::KEY_DOWN | ReplayFile::KEY_RIGHT);
    at(7, 0, ReplayFile::KEY_DOWN | ReplayFile::KEY_RIGHT);
    at(9, 0, ReplayFile::KEY_DOWN | ReplayFile::KEY_RIGHT);
    at(1, 0, 0);
    return passes;
}

ReplayFile Recorded(const std::vector<Pass>& passes) {
    ReplayFile replay(BattleSetup());
    for (const Pass& pass : passes)
        replay.AddPass(pass.time, pass.keys);
    replay.SetResult(SomeResult());
    return replay;
}

// A network battle: the passes of well 0 and a tape of the other side's answers and pictures.
ReplayFile NetworkBattle() {
    OtherSideTape::Writer tape;
    tape.Note(OtherSideTape::Ask::Refresh, 0);
    WellPicture picture;
    picture.cells[3] = 5;
    picture.lines = 7;
    tape.Show(picture);
    tape.Note(OtherSideTape::Ask::Refresh, 1);
    tape.Note(OtherSideTape::Ask::Decided, 2);
    ReplayFile replay = Recorded(MixedPasses(BattleSetup().startTime));
    replay.SetOtherSide(tape.Bytes());
    return replay;
}

// The file with its check value made right again after a change.
std::string Resealed(const std::string& bytes) {
    return ReplayFile::Sealed(bytes.substr(0, bytes.size() - 4));
}

TEST(ReplayFile, PassesSetupAndResultReadBackAsWritten) {
    const std::vector<Pass> passes = MixedPasses(BattleSetup().startTime);
    const ReplayFile replay = Recorded(passes);
    EXPECT_EQ(ReadBack(replay), passes);

    const ReplayFile::Decoded decoded = ReplayFile::Decode(replay.Encode());
    ASSERT_TRUE(decoded.replay);
    EXPECT_EQ(decoded.replay->GetSetup(), BattleSetup());
    EXPECT_EQ(decoded.replay->GetResult(), SomeResult());
    EXPECT_EQ(decoded.replay->PassCount(), passes.size());
    EXPECT_EQ(ReadBack(*decoded.replay), passes);
    EXPECT_EQ(decoded.replay->Encode(), replay.Encode());
}

// The other side goes after the passes, in a version of its own; every other game is written as
// before.
TEST(ReplayFile, ANetworkBattleKeepsItsOtherSide) {
    const ReplayFile battle = NetworkBattle();
    const std::string bytes = battle.Encode();
    EXPECT_EQ(bytes[8], ReplayFile::VERSION);
    EXPECT_EQ(Recorded(MixedPasses(0)).Encode()[8], 1);
    const ReplayFile::Decoded decoded = ReplayFile::Decode(bytes);
    ASSERT_TRUE(decoded.replay);
    EXPECT_EQ(decoded.replay->OtherSide(), battle.OtherSide());
    EXPECT_EQ(ReadBack(*decoded.replay), MixedPasses(BattleSetup().startTime));
    EXPECT_EQ(decoded.replay->Encode(), bytes);
}

TEST(ReplayFile, ExtraKeyBitsAreNotKept) {
    ReplayFile replay(BattleSetup());
    replay.AddPass(BattleSetup().startTime + 1, {0xFF, 0xC0});
    EXPECT_EQ(ReadBack(replay), (std::vector<Pass>{{BattleSetup().startTime + 1, {ReplayFile::KEY_ALL, 0}}}));
}

// Ten minutes of passes every millisecond, the keys changing ten times a second, stays small.
TEST(ReplayFile, TenMinutesOfBusyPlayFitIn64KB) {
    ReplayFile replay(ReplayFile::Setup{});
    int32_t time = 0;
    for (int32_t ms = 1; ms <= 10 * 60 * 1000; ++ms) {
        ++time;
        const uint8_t keys = (ms / 100) % 2 == 0 ? 0 : static_cast<uint8_t>(1u << ((ms / 200) % 6));
        replay.AddPass(time, {keys, 0});
    }
    EXPECT_LE(replay.Encode().size(), 64u * 1024);
    EXPECT_EQ(ReplayFile::Decode(replay.Encode()).replay->PassCount(), 600000u);
}

TEST(ReplayFile, EveryCutAndEveryChangedByteIsRefused) {
    for (const std::string& bytes :
         {Recorded(MixedPasses(BattleSetup().startTime)).Encode(), NetworkBattle().Encode()}) {
        for (size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(ReplayFile::Decode(bytes.substr(0, size)).replay) << "cut at " << size;
        for (size_t at = 0; at < bytes.size(); ++at) {
            for (uint8_t flip : {0x01, 0x80}) {
                std::string changed = bytes;
                changed[at] = static_cast<char>(changed[at] ^ flip);
                EXPECT_FALSE(ReplayFile::Decode(changed).replay) << "changed at " << at;
            }
        }
    }
}

TEST(ReplayFile, RefusalsSayWhy) {
    const std::string good = Recorded(MixedPasses(0)).Encode();
    std::string newer = good;
    newer[8] = ReplayFile::VERSION + 1;
    // A battle's version with no tape after the passes, and a tape that is not one.
    std::string noTape = good;
    noTape[8] = ReplayFile::VERSION;
    std::string badTape = NetworkBattle().Encode();
    badTape[badTape.size() - 8 - NetworkBattle().OtherSide().size()] = 7;
    std::string longTape = NetworkBattle().Encode();
    longTape[longTape.size() - 8] = static_cast<char>(0xF0);
    std::string outOfRange = good;
    outOfRange[14] = 20; // the first well's level
    std::string countOff = good;
    countOff[51] = static_cast<char>(countOff[51] + 1); // the pass count
    std::string badStream = good.substr(0, good.size() - 4) + std::string(1, '\x07');
    // More passes than milliseconds: two thousand that take no time before a real one.
    ReplayFile still(BattleSetup());
    for (int i = 0; i < 2000; ++i)
        still.AddPass(BattleSetup().startTime, {});
    still.AddPass(BattleSetup().startTime + 10, {});
    constexpr size_t kHeader = 55;
    const struct {
        const char* name;
        std::string bytes;
        Refusal refusal;
    } cases[] = {
        {"empty", "", Refusal::Cut},
        {"a prefix of the magic", "falK", Refusal::Cut},
        {"header cut", good.substr(0, 30), Refusal::Cut},
        {"cut right after the header", good.substr(0, kHeader + 4), Refusal::Cut},
        {"cut inside the passes", good.substr(0, good.size() - 6), Refusal::Cut},
        {"passes that take no time", still.Encode(), Refusal::Damaged},
        {"a record file", "6*G7VTaNhk9dArnOyeEsJPbmlW1oqBH8fcjMCXvQ5it2+34Yp0RuUL", Refusal::Foreign},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\0'), Refusal::Foreign},
        {"check value off", good.substr(0, good.size() - 1) + "x", Refusal::Damaged},
        {"newer version", Resealed(newer), Refusal::NewerVersion},
        {"level out of range", Resealed(outOfRange), Refusal::Damaged},
        {"a battle's version without a tape", Resealed(noTape), Refusal::Damaged},
        {"a tape that is not one", Resealed(badTape), Refusal::Damaged},
        {"a tape longer than the file", Resealed(longTape), Refusal::Damaged},
        {"pass count off", Resealed(countOff), Refusal::Damaged},
        {"unknown record kind", Resealed(badStream + "0000"), Refusal::Damaged},
        {"over the size bound", std::string(ReplayFile::kMaxFileSize + 1, 'f'), Refusal::TooLarge},
    };
    for (const auto& c : cases) {
        const ReplayFile::Decoded decoded = ReplayFile::Decode(c.bytes);
        EXPECT_FALSE(decoded.replay) << c.name;
        EXPECT_EQ(decoded.refusal, c.refusal) << c.name;
        EXPECT_FALSE(ReplayFile::Describe(decoded.refusal).empty());
    }
}

// A run that would span more than a day of play is refused without being walked through.
TEST(ReplayFile, RunsPastADayAreRefused) {
    ReplayFile replay(ReplayFile::Setup{});
    replay.AddPass(1000, {});
    replay.AddPass(2000, {});
    std::string bytes = replay.Encode();
    // The stream is one run record: step 1000, count 0 (two passes); make it 2^32 - 1 passes
    // and the header's count with it.
    const size_t streamAt = bytes.size() - 4 - 3;
    std::string stream = bytes.substr(streamAt, 2) + std::string("\xFD\xFF\xFF\xFF\x0F", 5);
    bytes = bytes.substr(0, streamAt) + stream + bytes.substr(bytes.size() - 4);
    bytes[streamAt - 4] = bytes[streamAt - 3] = bytes[streamAt - 2] = bytes[streamAt - 1] = '\xFF';
    const ReplayFile::Decoded decoded = ReplayFile::Decode(Resealed(bytes));
    EXPECT_FALSE(decoded.replay);
    EXPECT_EQ(decoded.refusal, Refusal::Damaged);
}

TEST(ReplayFile, ReadTakesOnlyRegularFiles) {
    TempFolder folder;
    const std::string bytes = Recorded(MixedPasses(0)).Encode();
    folder.Write("game.rpl", bytes);
    ASSERT_TRUE(ReplayFile::Read(folder.File("game.rpl")).replay);
    EXPECT_EQ(ReplayFile::Read(folder.File("game.rpl")).replay->Encode(), bytes);
    EXPECT_EQ(ReplayFile::Read(folder.File("missing.rpl")).refusal, Refusal::Unreadable);
    EXPECT_EQ(ReplayFile::Read(folder.Path()).refusal, Refusal::Unreadable);
}

} // namespace
