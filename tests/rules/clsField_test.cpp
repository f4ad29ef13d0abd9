// The field: layout of every play mode, the piece sequence, piece entry, moves and the player index rule.
#include "rules/clsField.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

class clsFieldTest : public ::testing::Test {
  protected:
    // Reseeds before each test, so the tests do not depend on one another's draws.
    void SetUp() override { G_Basic::Randomize(); }

    // How many cells of the well hold a block or a mark.
    static int Blocks(const clsMap& map) {
        // Counts only the inner cells 1..FWidth by 1..FHeight, so walls and the floor never count.
        int n = 0;
        for (int32_t c = 1; c <= map.FWidth(); ++c)
            for (int32_t r = 1; r <= map.FHeight(); ++r)
                n += map.Grid(c, r) != clsMap::CELL_EMPTY;
        return n;
    }

    // Members are built in declaration order. The folder exists before the host takes its path,
    // and the host scope is in place before the field is built, so reordering these lines breaks
    // that.
    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope hostScope{host};
    clsField field;
};

TEST_F(clsFieldTest, LayoutOfEveryModeAndPlayer) {
    struct Case {
        int32_t mode, pIdx, w, h, fieldX, fieldY, nextX, panelY, panelH, spawnX;
    };
    // In every case NextX is 20 pixels right of the well, for example 240 + 10 * 16 + 20 = 420 and
    // 30 + 30 * 16 + 20 = 530. SpawnX is half the width less one: 4, 6, 9, 14, 19.
    const Case cases[] = {
        {clsField::PLAYMODE_NORMAL, 0, 10, 20, 240, 80, 420, 250, 150, 4},
        {clsField::PLAYMODE_INFINITY, 0, 10, 20, 240, 80, 420, 250, 150, 4},
        {clsField::PLAYMODE_TYPEB, 0, 10, 20, 240, 80, 420, 250, 150, 4},
        {clsField::PLAYMODE_WIDE, 0, 14, 20, 208, 80, 452, 250, 150, 6},
        {clsField::PLAYMODE_SUPER, 0, 20, 20, 160, 80, 500, 250, 150, 9},
        {clsField::PLAYMODE_ULTRA, 0, 30, 20, 30, 80, 530, 250, 150, 14},
        {clsField::PLAYMODE_DEMO, 0, 40, 30, 0, 0, 660, 330, 150, 19},
        {clsField::PLAYMODE_2PLAY, 0, 10, 20, 30, 80, 210, 220, 180, 4},
        {clsField::PLAYMODE_2PLAY, 1, 10, 20, 350, 80, 530, 220, 180, 4},
    };
    for (const Case& k : cases) {
        // A line goal of 25 is stored whatever the mode.
        field.SetField(k.mode, 25);
        const PlayerField& p = field.Players(k.pIdx);
        const std::string what = "mode " + std::to_string(k.mode) + " player " + std::to_string(k.pIdx);
        EXPECT_EQ(field.PlayMode(), k.mode) << what;
        EXPECT_EQ(field.LineGoal(), 25) << what;
        // Starts from a default record, so every field not set here must keep its default value
        // after SetField.
        PlayerField want;
        want.FieldX = k.fieldX;
        want.FieldY = k.fieldY;
        want.FieldW = 16 * k.w;
        want.FieldH = 16 * k.h;
        want.NextX = k.nextX;
        // The next-piece box lines up with the top of the well.
        want.NextY = k.fieldY;
        want.NextW = 80;
        want.NextH = 112;
        want.PanelX = k.nextX;
        want.PanelY = k.panelY;
        want.PanelW = 80;
        want.PanelH = k.panelH;
        want.SpawnX = k.spawnX;
        want.Rows = k.h;
        EXPECT_EQ(p, want) << what;
        const clsMap& map = field.Maps(k.pIdx);
        EXPECT_EQ(map.FWidth(), k.w) << what;
        EXPECT_EQ(map.FHeight(), k.h) << what;
        EXPECT_EQ(map.px(), k.fieldX) << what;
        EXPECT_EQ(map.py(), k.fieldY) << what;
        // Column w + 1 is the right wall.
        EXPECT_EQ(map.Grid(k.w + 1, 1), clsMap::CELL_WALL) << what;
        if (k.mode != clsField::PLAYMODE_2PLAY) {
            // Outside the battle the second player's record stays at its defaults.
            EXPECT_EQ(field.Players(1), PlayerField{}) << what;
        }
    }
}

TEST_F(clsFieldTest, SetFieldStartsOverFromAPlayedWell) {
    field.SetField(clsField::PLAYMODE_2PLAY, 50);
    // Leaves the second well and the sequence position changed, so the reset below has something
    // to undo.
    for (int i = 0; i < 5; ++i)
        field.SetNewPiece(1);
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    EXPECT_EQ(field.LineGoal(), 0);
    EXPECT_EQ(field.Players(0).SeqPos, 0);
    EXPECT_EQ(field.Players(1), PlayerField{});
    EXPECT_EQ(Blocks(field.Maps(0)), 0);
}

TEST_F(clsFieldTest, SequenceHoldsFourHundredOfEachTypeAndDiffersPerGame) {
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    // One more than the sequence length, to read the entry just past the last.
    std::array<int32_t, clsField::SEQ_LENGTH + 1> first{};
    std::array<int, 7> count{};
    for (int32_t i = 0; i <= clsField::SEQ_LENGTH; ++i)
        first[i] = field.PieceSeq(i);
    for (int32_t i = 0; i < clsField::SEQ_LENGTH; ++i)
        ++count.at(first[i]);
    // 2800 entries, 400 of each of the seven types.
    EXPECT_EQ(count, (std::array<int, 7>{400, 400, 400, 400, 400, 400, 400}));
    // Reading past the end gives the first entry again, so the sequence wraps.
    EXPECT_EQ(first[clsField::SEQ_LENGTH], first[0]);
    // A new game shuffles afresh.
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    int same = 0;
    for (int32_t i = 0; i < clsField::SEQ_LENGTH; ++i)
        same += field.PieceSeq(i) == first[i];
    // Matching a random shuffle by chance gives about one in seven equal entries, roughly 400, far
    // below 1000.
    EXPECT_LT(same, 1000);
}

TEST_F(clsFieldTest, PiecesFollowTheSequenceAndWrapAfterTheLast) {
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    const PlayerField& p = field.Players(0);
    std::array<int, 7> count{};
    for (int32_t n = 1; n <= 3000; ++n) {
        field.SetNewPiece(0);
        // After n pieces the position is n mod 2800, so the 2800th piece returns to position 0.
        const int32_t pos = n % clsField::SEQ_LENGTH;
        ASSERT_EQ(p.SeqPos, pos) << n;
        ASSERT_EQ(p.PieceType, field.PieceSeq(pos)) << n;
        // At position 2799 the next type comes from index 2800, which wraps to the first entry.
        ASSERT_EQ(p.NextType, field.PieceSeq(pos + 1)) << n;
        ASSERT_EQ(p.PieceTurn, 0);
        // Each piece enters unturned at the place given for column 4 of a 20-row well.
        const clsMap::Position at = clsMap::EntryPosition(p.PieceType, 4, 20);
        ASSERT_EQ(p.PieceX, at.x);
        ASSERT_EQ(p.PieceY, at.y);
        // Pieces 201..3000 are 2800 in a row that span the wrap at piece 2800.
        if (n > 200 && n <= 200 + clsField::SEQ_LENGTH) ++count.at(p.PieceType);
    }
    // Any 2800 pieces in a row, here across the wrap, bring 400 of each type.
    EXPECT_EQ(count, (std::array<int, 7>{400, 400, 400, 400, 400, 400, 400}));
}

TEST_F(clsFieldTest, NewPieceEntersItsWellAndReportsABlockedEntry) {
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    ASSERT_TRUE(field.SetNewPiece(0));
    const PlayerField& p = field.Players(0);
    EXPECT_EQ(Blocks(field.Maps(0)), 4);
    // A cell holds the piece type plus one.
    EXPECT_EQ(field.Maps(0).Grid(5, 20), p.PieceType + 1); // every piece covers column 5 of the top line
    // A block under the next entry place ends the game, and the piece is written over it.
    for (int32_t c = 1; c <= 10; ++c)
        field.Maps(0).Grid(c, 19) = clsMap::CELL_DARK;
    for (int32_t c = 1; c <= 10; ++c)
        field.Maps(0).Grid(c, 20) = clsMap::CELL_DARK;
    // With rows 19 and 20 dark, the entry fails, yet the piece's code still overwrites column 5 of
    // the top row.
    EXPECT_FALSE(field.SetNewPiece(0));
    EXPECT_EQ(field.Maps(0).Grid(5, 20), p.PieceType + 1);
}

TEST_F(clsFieldTest, BattlePlayersGetTheSamePieces) {
    field.SetField(clsField::PLAYMODE_2PLAY, 0);
    for (int n = 1; n <= 100; ++n) {
        field.SetNewPiece(0);
        field.SetNewPiece(1);
        if (n == 1 || n == 100) {
            EXPECT_EQ(field.Players(0).PieceType, field.Players(1).PieceType) << n;
            EXPECT_EQ(field.Players(0).NextType, field.Players(1).NextType) << n;
        }
    }
    // Each in their own well.
    EXPECT_EQ(field.Players(1).PieceX, field.Players(0).PieceX);
    EXPECT_EQ(Blocks(field.Maps(1)), Blocks(field.Maps(0)));
}

TEST_F(clsFieldTest, MoveNowBlockUpdatesTheRecordOnlyWhenTheMoveIsDone) {
    struct Case {
        int32_t arrows, dx, dy, turn;
    };
    // Rows count upward, so a move down lowers PieceY by one. From turn 0, a left turn gives 1 and
    // a right turn gives 3.
    const Case done[] = {
        {clsField::MOVE_LEFT, -1, 0, 0}, {clsField::MOVE_RIGHT, 1, 0, 0}, {clsField::MOVE_DOWN, 0, -1, 0},
        {clsField::TURN_LEFT, 0, 0, 1},  {clsField::TURN_RIGHT, 0, 0, 3},
    };
    for (const Case& k : done) {
        field.SetField(clsField::PLAYMODE_2PLAY, 0);
        ASSERT_TRUE(field.SetNewPiece(1));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(field.MoveNowBlock(1, clsField::MOVE_DOWN));
        const PlayerField before = field.Players(1);
        EXPECT_TRUE(field.MoveNowBlock(1, k.arrows)) << k.arrows;
        PlayerField want = before;
        want.PieceX += k.dx;
        want.PieceY += k.dy;
        want.PieceTurn = k.turn;
        // Only position and turn change; every other field of the record stays as it was.
        EXPECT_EQ(field.Players(1), want) << k.arrows;
        // Moves for player 1 in the battle never touch well 0.
        EXPECT_EQ(Blocks(field.Maps(0)), 0) << "the other well is untouched";
    }

    // Refused: the piece appearing over itself, and every move from a corner at the left wall
    // on the floor that goes nowhere.
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    ASSERT_TRUE(field.SetNewPiece(0));
    PlayerField before = field.Players(0);
    // The piece's own cells already fill its place, so appearing there is refused and nothing
    // changes.
    EXPECT_FALSE(field.MoveNowBlock(0, clsField::PIECE_APPEAR));
    EXPECT_EQ(field.Players(0), before);
    EXPECT_EQ(Blocks(field.Maps(0)), 4);
    // Pushes the piece to the left wall, then down to the floor, where these moves are all
    // blocked.
    while (field.MoveNowBlock(0, clsField::MOVE_LEFT)) {
    }
    while (field.MoveNowBlock(0, clsField::MOVE_DOWN)) {
    }
    before = field.Players(0);
    // An arrows value of 0, no move at all, is also reported as not done.
    for (int32_t arrows : {clsField::MOVE_LEFT, clsField::MOVE_DOWN, 0}) {
        EXPECT_FALSE(field.MoveNowBlock(0, arrows)) << arrows;
        EXPECT_EQ(field.Players(0), before) << arrows;
    }
}

// Hazard, check and clear go to the first well outside the battle; lift and curtain always
// go to the well the player index names.
TEST_F(clsFieldTest, PlayerIndexRule) {
    struct Op {
        const char* name;
        std::function<void(clsField&)> run;
        int32_t normalWell;  // the well it changes outside the battle when asked for player 1
        // LineClear needs rows already marked, so for it LineCheck runs first.
        bool marked = false; // the bottom rows are marked before it runs
    };
    const Op ops[] = {
        {"SetHazard", [](clsField& f) { f.SetHazard(1, 3); }, 0},
        {"CheckClearLine", [](clsField& f) { EXPECT_EQ(f.CheckClearLine(1), 1); }, 0},
        {"LineClear", [](clsField& f) { f.LineClear(1); }, 0, true},
        {"LineLift", [](clsField& f) { f.LineLift(1, 2); }, 1},
        {"ExecGameover", [](clsField& f) { f.ExecGameover(1, 20); }, 1},
    };
    for (const Op& op : ops)
        for (int32_t mode : {clsField::PLAYMODE_TYPEB, clsField::PLAYMODE_2PLAY}) {
            field.SetField(mode, 0);
            // Gives the second well a grid in the single-player mode too, so changes to it can be
            // seen.
            field.Maps(1).EraseMap(350, 80, 10, 20); // outside the battle the second well is not set up
            for (int32_t m = 0; m < 2; ++m) {
                // The bottom row of both wells is full, so a check finds one line and a clear has
                // something to remove.
                for (int32_t c = 1; c <= 10; ++c)
                    field.Maps(m).Grid(c, 1) = 3;
                if (op.marked) field.Maps(m).LineCheck();
            }
            std::array<clsMap, 2> before = {field.Maps(0), field.Maps(1)};
            op.run(field);
            // In the battle only player 1's well may change; otherwise the well named for the
            // operation.
            const int32_t changed = mode == clsField::PLAYMODE_2PLAY ? 1 : op.normalWell;
            for (int32_t m = 0; m < 2; ++m) {
                bool same = true;
                // Compares every grid cell, walls and floor included, against the copy taken
                // before the operation.
                for (int32_t c = 0; c < clsMap::GRID_COLUMNS; ++c)
                    for (int32_t r = 0; r < clsMap::GRID_ROWS; ++r)
                        same = same && before[m].Grid(c, r) == field.Maps(m).Grid(c, r);
                EXPECT_EQ(same, m != changed) << op.name << " mode " << mode << " well " << m;
            }
        }
}

// The random source is drawn in a fixed order: each well's hole column, the wallpaper, then one
// draw per swap of the shuffle, which swaps entry i with a random entry for i = 0..2799.
TEST_F(clsFieldTest, SetFieldDrawsTheRandomSourceInItsOrder) {
    for (int32_t mode : {clsField::PLAYMODE_NORMAL, clsField::PLAYMODE_2PLAY}) {
        const int wells = mode == clsField::PLAYMODE_2PLAY ? 2 : 1;
        std::vector<double> draws;
        G_Basic::Randomize();
        // One draw per hole column, one for the wallpaper, 2800 for the shuffle and one spare,
        // used to show that SetField takes no more.
        for (int i = 0; i < wells + 1 + clsField::SEQ_LENGTH + 1; ++i)
            draws.push_back(G_Basic::Rnd());
        // The comparison holds only if Randomize restarts the same stream of draws as before.
        G_Basic::Randomize();
        field.SetField(mode, 0);
        for (int w = 0; w < wells; ++w)
            EXPECT_EQ(field.Maps(w).HoleColumn(), static_cast<int32_t>(draws[w] * 10) + 1) << mode;
        std::vector<int32_t> seq(clsField::SEQ_LENGTH);
        for (int32_t i = 0; i < clsField::SEQ_LENGTH; ++i)
            seq[i] = i / 400;
        for (int32_t i = 0; i < clsField::SEQ_LENGTH; ++i)
            std::swap(seq[i], seq[static_cast<int32_t>(draws[wells + 1 + i] * clsField::SEQ_LENGTH)]);
        for (int32_t i = 0; i < clsField::SEQ_LENGTH; ++i)
            ASSERT_EQ(field.PieceSeq(i), seq[i]) << mode << " " << i;
        // The spare draw comes next, so SetField drew exactly the counted number.
        EXPECT_EQ(G_Basic::Rnd(), draws.back()) << "no draw after the shuffle";
    }
}

} // namespace
