// The attract demo: every rule of the script over a whole pass, first frames, a blocked entry, two passes.
#include "rules/clsField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DemoLetters.h"
#include "base/G_Basic.h"
#include "render/PainterFixture.h"

namespace {

constexpr int32_t kLastFrame = 360;

class DemoTest : public PainterFixture {
  protected:
    DemoTest() {
        field.ClassSP(&sp);
        field.SetField(clsField::PLAYMODE_DEMO, 0);
    }

    // Plays frames from..to; true when none of them showed a message box.
    bool Play(int32_t from, int32_t to) {
        for (int32_t j = from; j <= to; ++j)
            field.PaintDemo(j);
        return host.Boxes().empty();
    }
    int32_t Cell(int32_t col, int32_t row) const { return field.Maps(0).Grid(col, row); }
    bool AllAtRest() const {
        for (const DemoPiece& d : field.DemoScript())
            if (d.DemoState != DemoPiece::AT_REST) return false;
        return true;
    }
    void SnapshotFrame(int32_t j) const {
        char name[32];
        std::snprintf(name, sizeof name, "demo_frame%03d", static_cast<int>(j));
        Snapshot(name);
    }

    clsField field;
};

TEST_F(DemoTest, AWholePassKeepsEveryRuleOfTheScript) {
    ASSERT_TRUE(Play(0, 119)) << "a piece could not enter";
    EXPECT_EQ(field.DemoScript()[119].DemoState, DemoPiece::WAITING);
    ASSERT_TRUE(Play(120, 129));
    EXPECT_EQ(field.DemoScript()[119].DemoState, DemoPiece::FALLING);
    EXPECT_FALSE(AllAtRest());
    ASSERT_TRUE(Play(130, 130));
    EXPECT_TRUE(AllAtRest());

    // The picture the tool was given, the base with its gap and the finale's path left free.
    for (int32_t row = 1; row <= clsMap::MAX_HEIGHT; ++row)
        for (int32_t col = 1; col <= DemoLetters::WIDTH; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            ASSERT_EQ(Cell(col, row) != clsMap::CELL_EMPTY, DemoLetters::Filled(col, row));
            if (DemoLetters::OnFinalePath(col, row)) {
                ASSERT_EQ(Cell(col, row), clsMap::CELL_EMPTY);
            }
        }
    for (int32_t row = 1; row <= DemoLetters::BASE_TOP; ++row)
        EXPECT_EQ(Cell(DemoLetters::GAP_COLUMN, row), clsMap::CELL_EMPTY);

    // The finale's I piece ends upright in the gap and completes the base.
    ASSERT_TRUE(Play(131, 163));
    const PlayerField& finale = field.Players(0);
    EXPECT_EQ(finale.PieceType, 5);
    EXPECT_EQ(finale.PieceTurn, 1);
    EXPECT_EQ(finale.PieceX, DemoLetters::GAP_COLUMN - 1);
    EXPECT_EQ(finale.PieceY, DemoLetters::BASE_TOP);
    for (int32_t row = 1; row <= DemoLetters::BASE_TOP; ++row)
        EXPECT_EQ(Cell(DemoLetters::GAP_COLUMN, row), 6) << row;

    // Frame 164 marks exactly the four rows of the base.
    ASSERT_TRUE(Play(164, 164));
    for (int32_t row = 1; row <= clsMap::MAX_HEIGHT; ++row) {
        int32_t marked = 0;
        for (int32_t col = 1; col <= DemoLetters::WIDTH; ++col)
            marked += (Cell(col, row) & clsMap::CELL_MARK) != 0;
        EXPECT_EQ(marked, row <= DemoLetters::BASE_TOP ? DemoLetters::WIDTH : 0) << row;
    }

    // The flash and the wipe never clear the rows: the letters stay where they stand.
    ASSERT_TRUE(Play(165, kLastFrame));
    for (int32_t row = DemoLetters::BASE_TOP + 1; row <= clsMap::MAX_HEIGHT; ++row)
        for (int32_t col = 1; col <= DemoLetters::WIDTH; ++col)
            ASSERT_EQ(Cell(col, row) != clsMap::CELL_EMPTY, DemoLetters::Filled(col, row));
}

TEST_F(DemoTest, FrameOnePlacesOnlyTheFirstPieceAndFrameTwoLowersIt) {
    const Surface before = Copy(back);
    field.PaintDemo(0);
    EXPECT_TRUE(SameOutside(back, before, 0, 0, 0, 0)) << "frame 0 draws nothing";
    for (const DemoPiece& d : field.DemoScript()) {
        EXPECT_EQ(d.PieceY, 30);
        EXPECT_EQ(d.DemoState, DemoPiece::WAITING);
    }
    const auto& script = field.DemoScript();
    field.PaintDemo(1);
    EXPECT_EQ(script[0].DemoState, DemoPiece::FALLING);
    EXPECT_EQ(script[0].PieceY, 30);
    EXPECT_EQ(script[1].DemoState, DemoPiece::WAITING);
    field.PaintDemo(2);
    EXPECT_EQ(script[0].PieceY, 29);
    EXPECT_EQ(script[1].DemoState, DemoPiece::FALLING);
    EXPECT_EQ(script[1].PieceY, 30);
    EXPECT_EQ(script[2].DemoState, DemoPiece::WAITING);
    // Only the first two pieces stand in the well.
    int32_t blocks = 0;
    for (int32_t row = 1; row <= clsMap::MAX_HEIGHT; ++row)
        for (int32_t col = 1; col <= DemoLetters::WIDTH; ++col)
            blocks += Cell(col, row) != clsMap::CELL_EMPTY;
    EXPECT_EQ(blocks, 8);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(DemoTest, ABlockedEntryShowsTheDebugBoxWaitsAndTriesEveryFrame) {
    field.PaintDemo(0);
    const DemoPiece first = field.DemoScript()[0];
    clsMap probe;
    probe.EraseMap(0, 0, DemoLetters::WIDTH, clsMap::MAX_HEIGHT);
    probe.MovePiece(first.PieceType, first.PieceTurn, first.PieceX, first.PieceY, clsMap::PIECE_APPEAR);
    std::vector<std::pair<int32_t, int32_t>> entry;
    for (int32_t row = 1; row <= clsMap::MAX_HEIGHT; ++row)
        for (int32_t col = 1; col <= DemoLetters::WIDTH; ++col)
            if (probe.Grid(col, row) != clsMap::CELL_EMPTY) entry.emplace_back(col, row);
    ASSERT_EQ(entry.size(), 4u);
    field.Maps(0).Grid(entry[0].first, entry[0].second) = clsMap::CELL_DARK;

    const int32_t start = G_Basic::timeGetTime();
    field.PaintDemo(1);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "DEBUG-ERROR:APPEAR");
    EXPECT_GE(G_Basic::timeGetTime() - start, 500);
    EXPECT_EQ(field.DemoScript()[0].DemoState, DemoPiece::WAITING);

    // The piece was written over the block all the same, so the next frame's try finds its own
    // cells in the way and fails again: the box comes back every frame.
    field.PaintDemo(2);
    EXPECT_EQ(host.Boxes().size(), 2u);
    EXPECT_GE(G_Basic::timeGetTime() - start, 1000);
    EXPECT_EQ(field.DemoScript()[0].DemoState, DemoPiece::WAITING);
    EXPECT_EQ(field.DemoScript()[1].DemoState, DemoPiece::FALLING);
}

TEST_F(DemoTest, TwoPassesBuildTheSamePicture) {
    Play(0, 130);
    const Surface built = Copy(back);
    Play(131, 200);
    const Surface flashing = Copy(back);
    Play(201, kLastFrame);

    field.SetField(clsField::PLAYMODE_DEMO, 0);
    Play(0, 130);
    EXPECT_TRUE(SameOutside(back, built, 0, 0, 0, 0));
    Play(131, 200);
    EXPECT_TRUE(SameOutside(back, flashing, 0, 0, 0, 0));
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(DemoTest, SnapshotsOfThePass) {
    for (int32_t j = 0; j <= 200; ++j) {
        field.PaintDemo(j);
        if (j == 60 || j == 130 || j == 164 || j == 175 || j == 200) SnapshotFrame(j);
    }
    EXPECT_TRUE(host.Boxes().empty());
}

} // namespace
