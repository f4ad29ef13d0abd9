// The game setup selection: defaults, wrapping cursors and values, unlocks and the last entry.
#include "flow/clsRequire.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/HostEvents.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"

namespace {

// Short names for the three setup screens, used as the type passed to Show and in the case table
// below.
constexpr int32_t A = clsRequire::GAME_TYPE_A;
constexpr int32_t B = clsRequire::GAME_TYPE_B;
constexpr int32_t P2 = clsRequire::GAME_2P;

// A scorer whose records have unlocked the given A-Style modes (bits of MODE_WIDE and up).
clsScore Unlocked(int32_t modes) {
    clsScore s;
    // Starts a fresh game, clears `lines` single lines for no points, then adds whatever is still
    // missing so the total is exactly `score` before entering it under `mode`. For the last call,
    // 55 one-line clears come first and the final add brings the score up to 55555.
    auto enter = [&](int32_t mode, int32_t score, int32_t lines) {
        s.GameInit();
        for (int32_t i = 0; i < lines; ++i)
            s.GameAdd(1, 0);
        s.GameAdd(0, score - s.Score());
        s.EntryScoreA(mode);
    };
    // Each wanted bit comes from a record set in the mode before it, so asking for MODE_ULTRA
    // alone enters only a Super record.
    if (modes & clsScore::MODE_WIDE) enter(clsScore::MODE_NORMAL, 100000, 0);
    if (modes & clsScore::MODE_SUPER) enter(clsScore::MODE_WIDE, 150000, 0);
    if (modes & clsScore::MODE_ULTRA) enter(clsScore::MODE_SUPER, 250000, 0);
    if (modes & clsScore::MODE_INFINITY) enter(clsScore::MODE_ULTRA, 55555, 55);
    // Checks that exactly the asked bits came out, so no entry unlocked more than was wanted.
    EXPECT_EQ(s.GetModeA(), modes);
    return s;
}

// A scorer that opens the mission levels 10 to 19.
clsScore WithHighLevels() {
    clsScore s;
    // Each of levels 0, 1, 2 and 9 gets one entry at hazard 5 (seven four-line clears topped up to
    // 400*100*(lv+1), which is 400000 at level 9) and one at hazard 0 made of 25 single lines.
    for (int32_t lv : {0, 1, 2, 9}) {
        s.GameInit();
        s.GameSetLv(lv);
        for (int i = 0; i < 7; ++i)
            s.GameAdd(4, 0);
        s.GameAdd(0, 400 * 100 * (lv + 1));
        s.EntryScoreB(lv, 5);
        s.GameInit();
        for (int i = 0; i < 25; ++i)
            s.GameAdd(1, 0);
        s.EntryScoreB(lv, 0);
    }
    EXPECT_TRUE(s.GetHighLevelB());
    return s;
}

// Members are built in declaration order, so the folder exists before the host uses its path, and
// the host scope holds for all of req's calls.
class clsRequireTest : public ::testing::Test {
  protected:
    // Shows a setup screen as the state machine does.
    void Show(int32_t type, const clsScore& s) {
        // The type goes first, then the scorer, in the order the state machine uses.
        req.SetGameType(type);
        req.SetGameRequire(s);
    }
    // Moves player pl's cursor to section n from section 0.
    void ToSection(int32_t pl, int32_t n) {
        // Assumes the cursor starts at section 0; a failed ASSERT here ends only this helper, not
        // the calling test.
        for (int32_t i = 0; i < n; ++i)
            req.SelectSection(pl, +1);
        ASSERT_EQ(req.CurIndex(pl), n);
    }
    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope hostScope{host};
    clsRequire req;
    clsScore empty;
};

TEST_F(clsRequireTest, DefaultsPerScreen) {
    // Before any game type is set, these four read zero together.
    EXPECT_EQ(req.CurIndex(0) + req.CurLV(0) + req.CurHazard(0) + req.CurMusic(), 0) << "no game type";
    EXPECT_EQ(req.CurMode(), 0);
    EXPECT_EQ(req.CurLine(), 1);
    for (int32_t type : {A, B, P2}) {
        req.SetGameType(type);
        EXPECT_EQ(req.CurMusic(), 1) << type;
        EXPECT_EQ(req.CurLV(0), 0);
        EXPECT_EQ(req.CurIndex(1), 0);
    }
    // 7 is none of A, B or P2, so there is no music value to read.
    req.SetGameType(7);
    EXPECT_EQ(req.CurMusic(), 0);
    EXPECT_EQ(req.OldGame() + req.OldRank() + req.OldMode() + req.OldLevel() + req.OldHazard(), 0);
}

TEST_F(clsRequireTest, WithoutExtraModesTheModeSectionIsSkipped) {
    Show(A, empty);
    EXPECT_EQ(req.CurMode(), -1);
    // With only Normal open, section 1 is skipped in both directions: 0 goes to 2, 2 goes to 0,
    // four times over.
    for (int32_t dy : {+1, -1, -1, +1}) {
        const int32_t before = req.CurIndex(0);
        req.SelectSection(0, dy);
        EXPECT_EQ(req.CurIndex(0), before == 0 ? 2 : 0) << dy;
    }
}

TEST_F(clsRequireTest, ModeSearchSkipsLockedModesAndProcessesMessages) {
    // Wide and Ultra are open, so the mode values reachable are 0, 1 and 3; 2 is locked.
    Show(A, Unlocked(clsScore::MODE_WIDE | clsScore::MODE_ULTRA));
    EXPECT_EQ(req.CurMode(), 0);
    ToSection(0, 1);
    // Empty handlers give the host a receiver while the search pumps messages.
    struct : HostEvents {
        void KeyDown(int16_t, int16_t) override {}
        void KeyUp(int16_t, int16_t) override {}
        void CloseRequested() override {}
        void Resized() override {}
        void Repaint() override {}
    } window;
    host.SetEvents(&window);
    int calls = 0;
    // A callback due now, so the first message pass runs it.
    host.CallAt(host.TimeGetTime(), [&] { ++calls; });
    const int64_t before = host.DoEventsCalls();
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurMode(), 1);
    EXPECT_EQ(calls, 1) << "a pending event is handled during the search";
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurMode(), 3);
    // Going from 0 to 1 takes one step, and going from 1 to 3 takes two because locked mode 2 is
    // tried and passed over, which makes three passes.
    EXPECT_EQ(host.DoEventsCalls() - before, 1 + 2) << "one message pass before each step";
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurMode(), 0);
    req.SelectValue(0, -1);
    EXPECT_EQ(req.CurMode(), 3);
}

TEST_F(clsRequireTest, UnlockDuringTheRunOpensTheModeSection) {
    Show(A, empty);
    // Section 0 is the level, so this press leaves the mode untouched.
    req.SelectValue(0, +1);
    ASSERT_EQ(req.CurMode(), -1);
    const clsScore wide = Unlocked(clsScore::MODE_WIDE);
    req.SetGameRequire(wide);
    // A new scorer alone is not enough; SetInitIndex is what opens the mode section at value 0.
    req.SetInitIndex();
    EXPECT_EQ(req.CurMode(), 0);
    req.SelectSection(0, +1);
    EXPECT_EQ(req.CurIndex(0), 1);
    req.SelectSection(0, +1);
    req.SelectSection(0, +1);
    EXPECT_EQ(req.CurIndex(0), 0) << "three sections wrap";
    req.SelectSection(0, -1);
    EXPECT_EQ(req.CurIndex(0), 2);
    // A second SetGameRequire with the same scorer keeps the mode at 0.
    req.SetGameRequire(wide);
    EXPECT_EQ(req.CurMode(), 0);
}

TEST_F(clsRequireTest, ValuesWrapBothWays) {
    struct Case {
        int32_t type;
        int32_t pl;
        int32_t section;
        int32_t dx;
        int32_t presses;
        // Reader of the checked value, taking the player index.
        int32_t (clsRequire::*read)(int32_t) const;
        int32_t expected;
    };
    const Case cases[] = {
        {A, 0, 0, -1, 1, &clsRequire::CurLV, 9},      {A, 0, 0, +1, 10, &clsRequire::CurLV, 0},
        {B, 0, 0, -1, 1, &clsRequire::CurLV, 9},      {B, 0, 1, +1, 6, &clsRequire::CurHazard, 0},
        {B, 0, 1, -1, 1, &clsRequire::CurHazard, 5},  {P2, 0, 0, -1, 1, &clsRequire::CurLV, 9},
        {P2, 1, 0, -1, 1, &clsRequire::CurLV, 9},     {P2, 1, 1, -1, 1, &clsRequire::CurHazard, 5},
        {P2, 0, 1, +1, 7, &clsRequire::CurHazard, 1},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so no cursor or value carries over between cases.
        clsRequire r;
        r.SetGameType(c.type);
        r.SetGameRequire(empty);
        for (int32_t i = 0; i < c.section; ++i)
            r.SelectSection(c.pl, +1);
        // For example, B hazard goes from 0 through six +1 presses back to 0 (range 0 to 5), and
        // P2 hazard after seven presses reads 1.
        for (int32_t i = 0; i < c.presses; ++i)
            r.SelectValue(c.pl, c.dx);
        EXPECT_EQ((r.*c.read)(c.pl), c.expected) << c.type << " pl " << c.pl << " section " << c.section;
        // On one-player screens both player indexes read the same value; in P2 the other player's
        // value stays 0.
        EXPECT_EQ((r.*c.read)(1 - c.pl), c.type == P2 ? 0 : c.expected) << "the other player keeps his";
    }
}

TEST_F(clsRequireTest, MusicAndLineTargetWrap) {
    Show(P2, empty);
    ToSection(0, 2);
    // The line target starts at 1, so two presses give 3; the next one wraps to 0, showing the
    // range is 0 to 3.
    req.SelectValue(0, +1);
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurLine(), 3);
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurLine(), 0);
    req.SelectValue(0, -1);
    EXPECT_EQ(req.CurLine(), 3);
    // Resets the cursor to 0, so -1 wraps to the last section.
    req.SetInitIndex();
    req.SelectSection(0, -1);
    ASSERT_EQ(req.CurIndex(0), clsRequire::OPPONENT_SECTION) << "five sections wrap, the opponent last";
    req.SelectValue(0, -1);
    EXPECT_EQ(req.CurComputer(), 9) << "from a person back to the strongest computer";
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurComputer(), 0);
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurComputer(), 1);
    // Section 3 is music: from its start at 1, seven presses reach 8, and one more wraps to 0.
    req.SelectSection(0, -1);
    ASSERT_EQ(req.CurIndex(0), 3);
    for (int i = 0; i < 7; ++i)
        req.SelectValue(0, +1);
    EXPECT_EQ(req.CurMusic(), 8);
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurMusic(), 0);
    // A still reads the 1 it started with, while P2 keeps the 0 set above.
    req.SetGameType(A);
    EXPECT_EQ(req.CurMusic(), 1) << "each screen keeps its own music";
    req.SetGameType(P2);
    EXPECT_EQ(req.CurMusic(), 0);
}

TEST_F(clsRequireTest, HighLevelsWidenTheMissionLevels) {
    Show(B, WithHighLevels());
    // With high levels open, B levels run from 0 to 19: -1 from 0 gives 19, then two +1 presses
    // give 0 and then 1.
    req.SelectValue(0, -1);
    EXPECT_EQ(req.CurLV(0), 19);
    req.SelectValue(0, +1);
    req.SelectValue(0, +1);
    EXPECT_EQ(req.CurLV(0), 1);
    Show(A, WithHighLevels());
    req.SelectValue(0, -1);
    EXPECT_EQ(req.CurLV(0), 9) << "A-Style levels stay 0 to 9";
}

TEST_F(clsRequireTest, StepsOtherThanOneChangeNothing) {
    Show(B, empty);
    // Only steps of exactly +1 or -1 move anything, so 0, 2, -2 and 100 leave cursor and level at
    // 0.
    for (int32_t step : {0, 2, -2, 100}) {
        req.SelectSection(0, step);
        req.SelectValue(0, step);
    }
    EXPECT_EQ(req.CurIndex(0), 0);
    EXPECT_EQ(req.CurLV(0), 0);
    // Game type 0 disables both selectors until a real type is set again.
    req.SetGameType(0);
    req.SelectSection(0, +1);
    req.SelectValue(0, +1);
    req.SetGameType(B);
    EXPECT_EQ(req.CurIndex(0) + req.CurLV(0), 0) << "no game type, nothing moves";
}

TEST_F(clsRequireTest, BattleCursors) {
    Show(P2, empty);
    // The second player has only two sections, so each step, either way, flips the cursor between
    // 0 and 1.
    for (int32_t dy : {+1, +1, -1, -1}) {
        const int32_t before = req.CurIndex(1);
        req.SelectSection(1, dy);
        EXPECT_EQ(req.CurIndex(1), 1 - before) << "the second player toggles level and hazard";
    }
    EXPECT_EQ(req.CurIndex(0), 0);
    req.SelectSection(0, +1);
    req.SelectSection(1, +1);
    // SetInitIndex puts both players' cursors back to 0.
    req.SetInitIndex();
    EXPECT_EQ(req.CurIndex(0) + req.CurIndex(1), 0);
}

TEST_F(clsRequireTest, HazardOfAStyleIsZero) {
    Show(B, empty);
    ToSection(0, 1);
    req.SelectValue(0, -1);
    // B hazard wraps from 0 down to 5, yet on the A screen the same player reads 0.
    ASSERT_EQ(req.CurHazard(0), 5);
    req.SetGameType(A);
    EXPECT_EQ(req.CurHazard(0), 0);
}

TEST_F(clsRequireTest, RankEntryRemembersTheLastEntry) {
    Show(B, empty);
    req.SelectValue(0, +1); // level 1
    ToSection(0, 1);
    req.SelectValue(0, +1); // hazard 1
    // Rank 3 is kept together with the game, level, hazard and mode that produced it.
    req.RankEntry(3);
    EXPECT_EQ(req.OldRank(), 3);
    EXPECT_EQ(req.OldGame(), B);
    EXPECT_EQ(req.OldLevel(), 1);
    EXPECT_EQ(req.OldHazard(), 1);
    EXPECT_EQ(req.OldMode(), -1) << "no mode beyond Normal was open";

    Show(A, empty);
    // Ranks 0, 11 and -1 are ignored, while 3 and 10 are taken.
    for (int32_t notEntered : {0, 11, -1})
        req.RankEntry(notEntered);
    EXPECT_EQ(req.OldRank(), 3);
    EXPECT_EQ(req.OldGame(), B);
    req.RankEntry(10);
    EXPECT_EQ(req.OldRank(), 10);
    EXPECT_EQ(req.OldGame(), A);
    EXPECT_EQ(req.OldMode(), -1);
}

} // namespace
