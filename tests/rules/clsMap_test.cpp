// The well: erasing, the shape table, entry places, moves and turns, row operations and hazard.
#include "rules/clsMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

using Cells = std::set<std::pair<int, int>>; // (column, row)
// Every cell of the grid, column by column.
using GridCopy = std::array<int32_t, clsMap::GRID_COLUMNS * clsMap::GRID_ROWS>;

// Members are built in declaration order, so the folder exists before the host takes its path and
// the host exists before the scope installs it for G_Basic; the map is built last.
class clsMapTest : public ::testing::Test {
  protected:
    // Each test starts from a 10-wide, 20-high well drawn at (240, 80). Randomize comes first
    // because EraseMap draws HoleColumn from the random source.
    void SetUp() override {
        G_Basic::Randomize();
        map.EraseMap(240, 80, 10, 20);
    }

    // The copy covers walls and the rows above the well as well as its inside, so comparing two
    // snapshots catches a write anywhere in the grid. Cell (c, r) sits at c * GRID_ROWS + r.
    GridCopy Snapshot() const {
        GridCopy cells;
        for (int32_t c = 0; c < clsMap::GRID_COLUMNS; ++c)
            for (int32_t r = 0; r < clsMap::GRID_ROWS; ++r)
                cells[c * clsMap::GRID_ROWS + r] = map.Grid(c, r);
        return cells;
    }

    // Every grid cell holding code, as (column, row).
    Cells CellsWith(int32_t code) const {
        Cells found;
        for (int32_t c = 0; c < clsMap::GRID_COLUMNS; ++c)
            for (int32_t r = 0; r < clsMap::GRID_ROWS; ++r)
                if (map.Grid(c, r) == code) found.insert({c, r});
        return found;
    }

    // Only columns 1..FWidth are written, so both walls keep their codes. In the default well that
    // is columns 1..10.
    void FillRow(int32_t row, int32_t code) {
        for (int32_t c = 1; c <= map.FWidth(); ++c)
            map.Grid(c, row) = code;
    }

    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope hostScope{host};
    clsMap map;
};

// The cases run wide, medium, narrow. Each erase must therefore clear blocks and wall cells that
// the wider well before it left beyond its own right wall.
TEST_F(clsMapTest, EraseMapBuildsWallsAndFloorAndEmptiesTheRest) {
    struct Case {
        int32_t w, h;
    };
    // The wider well first, so the narrower one must remove its right wall and its blocks.
    for (Case k : {Case{40, 30}, Case{14, 20}, Case{10, 20}}) {
        // The row is filled across the width before this erase. On the first pass that is the 10
        // columns from SetUp; after that it is 40, then 14.
        for (int32_t c = 1; c <= map.FWidth(); ++c)
            map.Grid(c, 5) = 3;
        map.EraseMap(240, 80, k.w, k.h);
        EXPECT_EQ(map.FWidth(), k.w);
        EXPECT_EQ(map.FHeight(), k.h);
        EXPECT_EQ(map.px(), 240);
        EXPECT_EQ(map.py(), 80);
        EXPECT_GE(map.HoleColumn(), 1);
        EXPECT_LE(map.HoleColumn(), k.w);
        for (int32_t c = 0; c < clsMap::GRID_COLUMNS; ++c)
            for (int32_t r = 0; r < clsMap::GRID_ROWS; ++r) {
                // Row 0 is floor for columns 0..w, and column w+1 is already wall by the second
                // test. For w = 10, row 0 is wall in columns 0..11 and empty from 12 on, as is
                // every cell above the well.
                const bool wall = c == 0 || c == k.w + 1 || (r == 0 && c <= k.w);
                EXPECT_EQ(map.Grid(c, r), wall ? clsMap::CELL_WALL : clsMap::CELL_EMPTY)
                    << k.w << " wide, cell " << c << "," << r;
            }
    }
}

// 400 erasures must give every column 1..10 as the hole, and nothing outside the well.
TEST_F(clsMapTest, HoleColumnTakesEveryColumnOfTheWell) {
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) {
        map.EraseMap(0, 0, 10, 20);
        seen.insert(map.HoleColumn());
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Occupied box cells (column, row from the top) of every type and turn.
TEST_F(clsMapTest, ShapeTable) {
    // Each set lists (column, row) cells inside the 4x4 box, with rows counted from the top.
    // Shapes itself is indexed row first, then column.
    const Cells L[4] = {{{0, 1}, {1, 1}, {2, 1}, {0, 2}},
                        {{1, 0}, {1, 1}, {1, 2}, {2, 2}},
                        {{2, 0}, {0, 1}, {1, 1}, {2, 1}},
                        {{0, 0}, {1, 0}, {1, 1}, {1, 2}}};
    const Cells J[4] = {{{0, 1}, {1, 1}, {2, 1}, {2, 2}},
                        {{1, 0}, {2, 0}, {1, 1}, {1, 2}},
                        {{0, 0}, {0, 1}, {1, 1}, {2, 1}},
                        {{1, 0}, {1, 1}, {0, 2}, {1, 2}}};
    const Cells T[4] = {{{0, 1}, {1, 1}, {2, 1}, {1, 2}},
                        {{1, 0}, {1, 1}, {2, 1}, {1, 2}},
                        {{1, 0}, {0, 1}, {1, 1}, {2, 1}},
                        {{1, 0}, {0, 1}, {1, 1}, {1, 2}}};
    const Cells S[2] = {{{1, 0}, {2, 0}, {0, 1}, {1, 1}}, {{1, 0}, {1, 1}, {2, 1}, {2, 2}}};
    const Cells Z[2] = {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {{1, 0}, {0, 1}, {1, 1}, {0, 2}}};
    const Cells I[2] = {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}};
    const Cells O = {{1, 0}, {2, 0}, {1, 1}, {2, 1}};
    // Rows are types 0..6. The two-state pieces reuse their first shape for turn 2 and their
    // second for turn 3, and O has one shape for all four turns.
    const Cells* expected[7][4] = {{&L[0], &L[1], &L[2], &L[3]},
                                   {&J[0], &J[1], &J[2], &J[3]},
                                   {&T[0], &T[1], &T[2], &T[3]},
                                   {&S[0], &S[1], &S[0], &S[1]},
                                   {&Z[0], &Z[1], &Z[0], &Z[1]},
                                   {&I[0], &I[1], &I[0], &I[1]},
                                   {&O, &O, &O, &O}};
    for (int32_t t = 0; t < 7; ++t)
        for (int32_t turn = 0; turn < 4; ++turn) {
            Cells got;
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c) {
                    const int32_t v = map.Shapes(t, turn, r, c);
                    // Every entry must be exactly 0 or 1, so later tests can read Shapes as a
                    // yes/no flag.
                    ASSERT_TRUE(v == 0 || v == 1);
                    if (v == 1) got.insert({c, r});
                }
            EXPECT_EQ(got, *expected[t][turn]) << "type " << t << " turn " << turn;
        }
}

// Only types 0..2 are checked, each against a rotation about box cell (1, 1). For example, L turn
// 0 cell (0, 2) has dx = -1 and dy = 1, goes to (2, 2), and L turn 1 holds (2, 2).
TEST_F(clsMapTest, LJTNextTurnIsAQuarterTurnCounterClockwiseAboutTheBarCentre) {
    for (int32_t t = 0; t <= 2; ++t)
        for (int32_t turn = 0; turn < 4; ++turn) {
            Cells turned, next;
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c) {
                    // On screen (rows downward) a counter-clockwise quarter takes (dx, dy) to (dy, -dx).
                    if (map.Shapes(t, turn, r, c)) turned.insert({1 + (r - 1), 1 - (c - 1)});
                    // The next turn wraps, so turn 3 is compared with turn 0.
                    if (map.Shapes(t, (turn + 1) % 4, r, c)) next.insert({c, r});
                }
            EXPECT_EQ(turned, next) << "type " << t << " turn " << turn;
        }
}

TEST_F(clsMapTest, EntryPlacesPutTheTopRowOnTheWellsTopLine) {
    struct Case {
        int32_t w, h, spawnX;
    };
    for (Case k : {Case{10, 20, 4}, Case{14, 20, 6}, Case{20, 20, 9}, Case{30, 20, 14}, Case{40, 30, 19}}) {
        EXPECT_EQ(clsMap::SpawnX(k.w), k.spawnX);
        for (int32_t t = 0; t < 7; ++t) {
            map.EraseMap(0, 0, k.w, k.h);
            const clsMap::Position at = clsMap::EntryPosition(t, k.spawnX, k.h);
            const clsMap::Position want = t == 4               ? clsMap::Position{k.spawnX + 1, k.h}
                                          : (t == 3 || t == 6) ? clsMap::Position{k.spawnX, k.h}
                                                               : clsMap::Position{k.spawnX, k.h + 1};
            EXPECT_EQ(at, want) << k.w << " wide, type " << t;
            // In an empty well every entry must succeed. A placed piece writes code type + 1 into
            // its four cells.
            ASSERT_TRUE(map.MovePiece(t, 0, at.x, at.y, clsMap::PIECE_APPEAR));
            const Cells cells = CellsWith(t + 1);
            ASSERT_EQ(cells.size(), 4u);
            int top = 0;
            for (auto [c, r] : cells)
                top = std::max(top, r);
            EXPECT_EQ(top, k.h) << k.w << " wide, type " << t;
        }
    }
    // In the 10-wide well the I piece covers columns 4..7 and the O piece columns 5..6.
    map.EraseMap(0, 0, 10, 20);
    map.MovePiece(5, 0, 4, 21, clsMap::PIECE_APPEAR);
    EXPECT_EQ(CellsWith(6), (Cells{{4, 20}, {5, 20}, {6, 20}, {7, 20}}));
    map.MovePiece(6, 0, 4, 20, clsMap::PIECE_APPEAR);
    EXPECT_EQ(CellsWith(7), (Cells{{5, 20}, {6, 20}, {5, 19}, {6, 19}}));
}

TEST_F(clsMapTest, IPieceTurnsUprightAboveTheVisibleWell) {
    ASSERT_TRUE(map.MovePiece(5, 0, 4, 21, clsMap::PIECE_APPEAR));
    ASSERT_TRUE(map.MovePiece(5, 0, 4, 21, clsMap::TURN_LEFT));
    EXPECT_EQ(CellsWith(6), (Cells{{5, 21}, {5, 20}, {5, 19}, {5, 18}}));
    ASSERT_TRUE(map.MovePiece(5, 1, 4, 21, clsMap::TURN_RIGHT));
    EXPECT_EQ(CellsWith(6), (Cells{{4, 20}, {5, 20}, {6, 20}, {7, 20}}));
}

TEST_F(clsMapTest, RefusedMovesLeaveTheGridAsItWas) {
    struct Case {
        const char* what;
        int32_t type, turn, x, y, arrows;
        int32_t blockCol, blockRow; // 0, 0 for none
    };
    const Case cases[] = {
        {"upright I at the left wall cannot turn flat", 5, 1, 0, 10, clsMap::TURN_LEFT, 0, 0},
        {"upright I at the left wall cannot turn right either", 5, 1, 0, 10, clsMap::TURN_RIGHT, 0, 0},
        {"L touching column 1 cannot go left", 0, 0, 1, 10, clsMap::MOVE_LEFT, 0, 0},
        {"I in column 10 cannot go right", 5, 0, 7, 10, clsMap::MOVE_RIGHT, 0, 0},
        {"O on row 1 cannot go down", 6, 0, 4, 2, clsMap::MOVE_DOWN, 0, 0},
        {"T on a block cannot go down", 2, 0, 4, 10, clsMap::MOVE_DOWN, 5, 7},
        {"S beside a block cannot go right", 3, 0, 4, 10, clsMap::MOVE_RIGHT, 7, 10},
        {"Z cannot turn into a block", 4, 0, 4, 10, clsMap::TURN_LEFT, 4, 8},
        {"a marked block blocks like any other", 1, 0, 4, 10, clsMap::MOVE_LEFT, 3, 9},
    };
    for (const Case& k : cases) {
        map.EraseMap(240, 80, 10, 20);
        // Code 17 is a regular code plus 16, the form LineCheck gives full rows, and it must still
        // block.
        if (k.blockCol) map.Grid(k.blockCol, k.blockRow) = 17;
        ASSERT_TRUE(map.MovePiece(k.type, k.turn, k.x, k.y, clsMap::PIECE_APPEAR)) << k.what;
        const GridCopy before = Snapshot();
        EXPECT_FALSE(map.MovePiece(k.type, k.turn, k.x, k.y, k.arrows)) << k.what;
        EXPECT_EQ(Snapshot(), before) << k.what;
    }
}

// The four blocks sit beside the O cells in columns 5..6, rows 9..10. Every turn maps the O onto
// the same cells, so the turns succeed only if the piece's own cells are not counted as obstacles.
TEST_F(clsMapTest, APieceMayMoveIntoItsOwnCells) {
    // Boxed in on every side, the O piece can still turn both ways.
    map.Grid(4, 10) = map.Grid(7, 10) = map.Grid(4, 9) = map.Grid(7, 9) = 1;
    ASSERT_TRUE(map.MovePiece(6, 0, 4, 10, clsMap::PIECE_APPEAR));
    for (int32_t turn = 0; turn < 4; ++turn) {
        EXPECT_TRUE(map.MovePiece(6, turn, 4, 10, clsMap::TURN_LEFT));
        EXPECT_TRUE(map.MovePiece(6, (turn + 1) % 4, 4, 10, clsMap::TURN_RIGHT));
    }
    EXPECT_EQ(CellsWith(7), (Cells{{5, 10}, {6, 10}, {5, 9}, {6, 9}}));
    // An I piece moving down overlaps three of its own cells.
    ASSERT_TRUE(map.MovePiece(5, 1, 1, 18, clsMap::PIECE_APPEAR));
    EXPECT_TRUE(map.MovePiece(5, 1, 1, 18, clsMap::MOVE_DOWN));
    EXPECT_EQ(CellsWith(6), (Cells{{2, 17}, {2, 16}, {2, 15}, {2, 14}}));
}

// The blocks at (5, 20) and (6, 19) lie under the O's entry cells. They are overwritten with 7,
// and the false return is what random play uses to detect a full well.
TEST_F(clsMapTest, AppearOverBlocksWritesThePieceAndReportsFalse) {
    map.Grid(5, 20) = 3;
    map.Grid(6, 19) = 24;
    EXPECT_FALSE(map.MovePiece(6, 0, 4, 20, clsMap::PIECE_APPEAR));
    EXPECT_EQ(CellsWith(7), (Cells{{5, 20}, {6, 20}, {5, 19}, {6, 19}}));
}

// Unknown codes return false without writing anything, not even the piece.
TEST_F(clsMapTest, UnknownMoveCodeWritesNothing) {
    const GridCopy before = Snapshot();
    for (int32_t arrows : {0, 1, 8002, -1})
        EXPECT_FALSE(map.MovePiece(0, 0, 4, 10, arrows)) << arrows;
    EXPECT_EQ(Snapshot(), before);
}

// Rows 3 and 5 are full. Rows 1, 2, 4, 6, 7 and 20 each hold one block at column r % 10 + 1, so
// they stay.
TEST_F(clsMapTest, FullRowsAreMarkedThenRemovedWithTheRowsAboveFalling) {
    FillRow(3, 2);
    FillRow(5, 8);
    for (int32_t r : {1, 2, 4, 6, 7, 20})
        map.Grid(r % 10 + 1, r) = r % 7 + 1; // one block in each
    map.Grid(1, 1) = 0;
    GridCopy before = Snapshot();

    // Marking adds 16 to each block code in a full row, and the walls of those rows are left
    // alone.
    EXPECT_EQ(map.LineCheck(), 2);
    for (int32_t c = 1; c <= 10; ++c) {
        EXPECT_EQ(map.Grid(c, 3), 2 + 16);
        EXPECT_EQ(map.Grid(c, 5), 8 + 16);
    }
    EXPECT_EQ(map.Grid(0, 3), clsMap::CELL_WALL);
    EXPECT_EQ(map.Grid(11, 5), clsMap::CELL_WALL);

    const int64_t callsBefore = host.DoEventsCalls();
    map.LineClear();
    EXPECT_EQ(host.DoEventsCalls() - callsBefore, 20 + 2); // once per row looked at
    auto old = [&](int32_t c, int32_t r) { return before[c * clsMap::GRID_ROWS + r]; };
    // Removing rows 3 and 5 keeps rows 1..2, drops old row 4 to row 3, and moves every row above
    // down by two. Old row 20's block ends on row 18, and rows 19..20 become empty.
    for (int32_t c = 1; c <= 10; ++c) {
        EXPECT_EQ(map.Grid(c, 1), old(c, 1));
        EXPECT_EQ(map.Grid(c, 2), old(c, 2));
        EXPECT_EQ(map.Grid(c, 3), old(c, 4));
        for (int32_t r = 4; r <= 18; ++r)
            EXPECT_EQ(map.Grid(c, r), old(c, r + 2)) << c << "," << r;
        EXPECT_EQ(map.Grid(c, 19), clsMap::CELL_EMPTY);
        EXPECT_EQ(map.Grid(c, 20), clsMap::CELL_EMPTY);
    }
}

// Two full rows side by side must both go. The block at (3, 3) falls two rows to (3, 1), and row 2
// ends empty.
TEST_F(clsMapTest, AdjacentMarkedRowsAtTheBottomAreBothRemoved) {
    FillRow(1, 1);
    FillRow(2, 7);
    map.Grid(3, 3) = 5;
    EXPECT_EQ(map.LineCheck(), 2);
    map.LineClear();
    EXPECT_EQ(CellsWith(5), (Cells{{3, 1}}));
    for (int32_t c = 1; c <= 10; ++c)
        EXPECT_EQ(map.Grid(c, 2), clsMap::CELL_EMPTY);
}

// Only rows 1..FHeight are checked, so full row 21 is not counted. After row 1 is cleared, rows 21
// and 22 still hold their codes; nothing above the top line shifts down.
TEST_F(clsMapTest, NothingAboveTheTopLineIsCheckedOrFalls) {
    FillRow(1, 4);
    FillRow(21, 4); // full but above the visible well
    map.Grid(2, 22) = 6;
    EXPECT_EQ(map.LineCheck(), 1);
    map.LineClear();
    for (int32_t c = 1; c <= 10; ++c)
        EXPECT_EQ(map.Grid(c, 21), 4);
    EXPECT_EQ(map.Grid(2, 22), 6);
}

// Each row lacks the block at column r % 10 + 1, so no row is full and LineClear must change
// nothing.
TEST_F(clsMapTest, NoFullRowChangesNothing) {
    for (int32_t r = 1; r <= 20; ++r) {
        FillRow(r, 3);
        map.Grid(r % 10 + 1, r) = clsMap::CELL_EMPTY;
    }
    const GridCopy before = Snapshot();
    EXPECT_EQ(map.LineCheck(), 0);
    map.LineClear();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(clsMapTest, RisingRowsPushTheStackUpWithTheirGapInHoleColumn) {
    for (int32_t r = 1; r <= 20; ++r)
        map.Grid(r % 10 + 1, r) = r % 7 + 1;
    const GridCopy before = Snapshot();
    auto old = [&](int32_t c, int32_t r) { return before[c * clsMap::GRID_ROWS + r]; };
    // Rows 1..2 become dark except at HoleColumn, and old rows 1..18 move up to rows 3..20.
    map.LineLift(2);
    for (int32_t c = 1; c <= 10; ++c) {
        for (int32_t r = 1; r <= 2; ++r)
            EXPECT_EQ(map.Grid(c, r), c == map.HoleColumn() ? clsMap::CELL_EMPTY : clsMap::CELL_DARK);
        for (int32_t r = 3; r <= 20; ++r)
            EXPECT_EQ(map.Grid(c, r), old(c, r - 2)) << c << "," << r;
    }
    // A rising row alone is never full, so a lift of the whole well clears nothing.
    map.LineLift(20);
    EXPECT_EQ(map.LineCheck(), 0);
}

// Exactly 10 dark cells must exist afterwards: the row inside the walls and nowhere else.
TEST_F(clsMapTest, LineFillDarkensOneRowInsideTheWalls) {
    map.LineFill(7);
    EXPECT_EQ(CellsWith(clsMap::CELL_DARK).size(), 10u);
    for (int32_t c = 1; c <= 10; ++c)
        EXPECT_EQ(map.Grid(c, 7), clsMap::CELL_DARK);
    EXPECT_EQ(map.Grid(11, 7), clsMap::CELL_WALL);
}

// Blocks per hazard row over many draws: each row's count stays in its range and reaches both
// ends of it, codes are 1..8, and nothing lands above the hazard rows.
TEST_F(clsMapTest, HazardRowsHaveTheirBlockCounts) {
    struct Case {
        int32_t hz;
        std::vector<std::pair<int32_t, int32_t>> range; // per row 1..2hz: least and most blocks
    };
    // The ranges follow the count rule checked in the next test for a 10-wide well. Rows below 2hz
    // - 1 get 0..8 blocks, row 2hz - 1 gets 6..8, and row 2hz gets 8..9. No row can reach 10
    // blocks, so none is full.
    const Case cases[] = {
        {1, {{6, 8}, {8, 9}}},
        {5, {{0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {6, 8}, {8, 9}}},
    };
    for (const Case& k : cases) {
        const size_t rows = k.range.size();
        std::vector<std::set<int32_t>> counts(rows);
        std::set<int32_t> codes;
        // 300 games per case make it near certain that both ends of every range are drawn.
        for (int game = 1; game <= 300; ++game) {
            map.EraseMap(240, 80, 10, 20);
            map.SetHazard(k.hz);
            for (int32_t r = 1; r <= 20; ++r) {
                int32_t n = 0;
                for (int32_t c = 1; c <= 10; ++c) {
                    const int32_t code = map.Grid(c, r);
                    if (code == clsMap::CELL_EMPTY) continue;
                    ++n;
                    codes.insert(code);
                }
                if (r <= static_cast<int32_t>(rows))
                    counts[r - 1].insert(n);
                else
                    ASSERT_EQ(n, 0) << "row " << r << " game " << game;
            }
            // No hazard row may be full, which matches the top count of w - 1.
            EXPECT_EQ(map.LineCheck(), 0) << "game " << game;
        }
        for (size_t r = 0; r < rows; ++r) {
            EXPECT_EQ(*counts[r].begin(), k.range[r].first) << "hz " << k.hz << " row " << r + 1;
            EXPECT_EQ(*counts[r].rbegin(), k.range[r].second) << "hz " << k.hz << " row " << r + 1;
        }
        EXPECT_EQ(codes, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// Replaying the random source: per row, FWidth stirring swaps of a random entry with the entry of
// that row's number (the list carrying over to the next row), then the block count, then one code
// per block, placed on the first columns of the list.
TEST_F(clsMapTest, HazardDrawsTheRandomSourceInItsOrder) {
    struct Case {
        int32_t w, hz;
    };
    for (Case k : {Case{10, 5}, Case{14, 2}}) {
        // The draws are recorded after the same Randomize and EraseMap that precede SetHazard
        // below, so they are the values SetHazard will read, provided the two resets leave the
        // source in the same state.
        std::vector<double> draws(400);
        G_Basic::Randomize();
        map.EraseMap(0, 0, k.w, 20);
        for (double& d : draws)
            d = G_Basic::Rnd();
        G_Basic::Randomize();
        map.EraseMap(0, 0, k.w, 20);
        GridCopy want = Snapshot();
        map.SetHazard(k.hz);

        size_t next = 0;
        // below(n) scales the next recorded draw to 0..n-1.
        auto below = [&](int32_t n) { return static_cast<int32_t>(draws.at(next++) * n); };
        // The list is 1-based with index 0 unused. It is not reset between rows, so each row stirs
        // the previous row's order.
        std::vector<int32_t> perm(k.w + 1);
        for (int32_t c = 1; c <= k.w; ++c)
            perm[c] = c;
        const int32_t n = 2 * k.hz;
        for (int32_t i = 1; i <= n; ++i) {
            for (int32_t s = 0; s < k.w; ++s)
                std::swap(perm[below(k.w) + 1], perm[i]);
            // For w = 10, rows before n - 1 get 0..8 blocks, row n - 1 gets 6..8, and row n gets
            // 8..9.
            const int32_t m = i < n - 1    ? below(k.w - 1)
                              : i == n - 1 ? below(3) + k.w - 4
                                           : below(2) + k.w - 2;
            for (int32_t b = 1; b <= m; ++b)
                want[perm[b] * clsMap::GRID_ROWS + i] = below(8) + 1;
        }
        EXPECT_EQ(Snapshot(), want) << k.w << " wide, hz " << k.hz;
        // The next value from the source must equal the next recorded draw. This proves SetHazard
        // used exactly as many draws as the replay.
        EXPECT_EQ(G_Basic::Rnd(), draws[next]) << "no draw after the last block";
    }
}

TEST_F(clsMapTest, HazardZeroLeavesTheWellEmpty) {
    const GridCopy before = Snapshot();
    map.SetHazard(0);
    EXPECT_EQ(Snapshot(), before);
}

// Random play in wells of every width: after each move the grid must be exactly the landed
// stack plus the falling piece's four cells where the test believes the piece to be.
TEST_F(clsMapTest, RandomPlayNeverLosesOrDuplicatesAPieceOrTouchesTheWalls) {
    // MOVE_DOWN is listed twice, so pieces fall more often than they wander and each piece lands
    // in a bounded number of moves.
    const int32_t moves[] = {clsMap::MOVE_LEFT, clsMap::MOVE_RIGHT, clsMap::MOVE_DOWN,
                             clsMap::MOVE_DOWN, clsMap::TURN_LEFT,  clsMap::TURN_RIGHT};
    struct Well {
        int32_t w, h;
    };
    // A fixed seed makes every run play the same moves.
    std::mt19937 rng(7);
    int pieces = 0;
    for (Well well : {Well{10, 20}, Well{14, 20}, Well{20, 20}, Well{30, 20}, Well{40, 30}}) {
        map.EraseMap(0, 0, well.w, well.h);
        GridCopy stack = Snapshot();
        for (int n = 0; n < 600; ++n, ++pieces) {
            const int32_t type = static_cast<int32_t>(rng() % 7);
            int32_t turn = 0;
            clsMap::Position at = clsMap::EntryPosition(type, clsMap::SpawnX(well.w), well.h);
            // A failed entry has already written the piece over the stack. The well is therefore
            // erased and the piece placed again on an empty well.
            if (!map.MovePiece(type, turn, at.x, at.y, clsMap::PIECE_APPEAR)) {
                map.EraseMap(0, 0, well.w, well.h);
                stack = Snapshot();
                ASSERT_TRUE(map.MovePiece(type, turn, at.x, at.y, clsMap::PIECE_APPEAR));
            }
            for (bool falling = true; falling;) {
                const int32_t arrows = moves[rng() % 6];
                const bool ok = map.MovePiece(type, turn, at.x, at.y, arrows);
                if (ok) {
                    if (arrows == clsMap::MOVE_LEFT) --at.x;
                    if (arrows == clsMap::MOVE_RIGHT) ++at.x;
                    if (arrows == clsMap::MOVE_DOWN) --at.y;
                    // TURN_LEFT advances the turn index by one and TURN_RIGHT steps it back, both
                    // modulo 4.
                    if (arrows == clsMap::TURN_LEFT) turn = (turn + 1) % 4;
                    if (arrows == clsMap::TURN_RIGHT) turn = (turn + 3) % 4;
                }
                GridCopy expected = stack;
                // Box cell (c, r) lies at well cell (at.x + c, at.y - r). That cell must be empty
                // in the landed stack, so the piece never overlaps a block or a wall.
                for (int32_t r = 0; r < 4; ++r)
                    for (int32_t c = 0; c < 4; ++c)
                        if (map.Shapes(type, turn, r, c)) {
                            ASSERT_EQ(expected[(at.x + c) * clsMap::GRID_ROWS + at.y - r],
                                      clsMap::CELL_EMPTY);
                            expected[(at.x + c) * clsMap::GRID_ROWS + at.y - r] = type + 1;
                        }
                ASSERT_EQ(Snapshot(), expected) << well.w << " wide, piece " << n;
                // Only a refused MOVE_DOWN lands the piece. Other refused moves leave it falling.
                falling = ok || arrows != clsMap::MOVE_DOWN;
            }
            // Full rows are cleared before the snapshot, so the new stack holds the landed piece
            // and no marked rows.
            if (map.LineCheck() > 0) map.LineClear();
            stack = Snapshot();
        }
    }
    // 5 wells times 600 pieces.
    EXPECT_EQ(pieces, 3000);
}

} // namespace
