// The computer player's planner: which resting places the paces and gravity leave within reach,
// and the choice of a straight drop.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/BotPlanner.h"
#include "rules/BotWell.h"
#include "rules/clsMap.h"

namespace {

// A 10 x 20 well with columns 6..10 filled in rows 1 and 2 and a roof over columns 1..3 in row
// 3: an O piece dropped in columns 4 and 5 can only get under the roof by sliding along the floor.
BotWell Cave() {
    BotWell well(10, 20);
    well.SetRow(0, 0x3E0);
    well.SetRow(1, 0x3E0);
    well.SetRow(2, 0x007);
    return well;
}

bool Offers(std::span<const BotPlanner::Option> options, int32_t x, int32_t y) {
    return std::any_of(options.begin(), options.end(),
                       [&](const BotPlanner::Option& o) { return o.at.x == x && o.at.y == y; });
}

TEST(BotPlanner, SlidesUnderARoofOnlyAsFarAsGravityLeavesTime) {
    struct Case {
        int32_t fallMs;
        bool deepest; // columns 1 and 2, three slides along the floor
        bool first;   // columns 3 and 4, one slide
    };
    for (const Case c : {Case{2000, true, true}, Case{50, false, true}}) {
        BotPlanner planner;
        const clsMap::Position entry = clsMap::EntryPosition(clsMap::TYPE_O, 4, 20);
        const auto options =
            planner.Consider(Cave(), {clsMap::TYPE_O, 0, entry.x, entry.y},
                             {.now = 1001, .fallAt = 1000 + c.fallMs, .fallMs = c.fallMs, .keyGap = 0}, {});
        SCOPED_TRACE(c.fallMs);
        // The O box's occupied columns are its columns 1 and 2; resting on the floor, y is 2.
        EXPECT_EQ(Offers(options, 0, 2), c.deepest);
        EXPECT_EQ(Offers(options, 2, 2), c.first);
        EXPECT_TRUE(Offers(options, 3, 2));
    }
}

// Each path starts where the piece stands, every key of it moves the piece one step the grid
// allows, and it ends at its option with the key that lands it.
TEST(BotPlanner, EveryPathIsMovesTheGridAllowsEndingInAHardDrop) {
    BotPlanner planner;
    const BotWell well = Cave();
    const clsMap::Position entry = clsMap::EntryPosition(clsMap::TYPE_T, 4, 20);
    const BotPlanner::Piece start{clsMap::TYPE_T, 0, entry.x, entry.y};
    const auto options = planner.Consider(well, start, {.now = 1, .fallAt = 1000, .fallMs = 1000}, {});
    ASSERT_GE(options.size(), 17u);
    for (const BotPlanner::Option& option : options) {
        const std::vector<BotPlanner::Step> path = planner.PathTo(option);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front().before.x, start.x);
        EXPECT_EQ(path.front().before.turn, start.turn);
        ASSERT_EQ(path.back().key, BotPlanner::Key::Fall);
        const BotPlanner::Piece last = path.back().before;
        const BotWell::Shape& s = BotWell::ShapeOf(last.type, last.turn);
        EXPECT_EQ(last.x, option.at.x);
        EXPECT_EQ(last.turn, option.at.turn);
        EXPECT_EQ(well.DropY(s, last.x, last.y), option.at.y);
        for (const BotPlanner::Step& step : path)
            EXPECT_TRUE(well.Fits(BotWell::ShapeOf(step.before.type, step.before.turn), step.before.x,
                                  step.before.y));
    }
    // Best first.
    EXPECT_TRUE(std::is_sorted(options.begin(), options.end(),
                               [](const auto& a, const auto& b) { return a.score > b.score; }));
}

// Over an open well every place lies straight below some turn and column, so each path turns
// and moves at the top and drops hard: a soft-drop row on the way only costs time.
TEST(BotPlanner, OverAnOpenWellNoPathSoftDrops) {
    for (const int32_t fallMs : {2000, 50}) {
        BotPlanner planner;
        const clsMap::Position entry = clsMap::EntryPosition(clsMap::TYPE_J, 4, 20);
        const auto options = planner.Consider(BotWell(10, 20), {clsMap::TYPE_J, 0, entry.x, entry.y},
                                              {.now = 1, .fallAt = fallMs, .fallMs = fallMs}, {});
        ASSERT_GE(options.size(), 30u);
        for (const BotPlanner::Option& option : options)
            for (const BotPlanner::Step& step : planner.PathTo(option))
                EXPECT_NE(step.key, BotPlanner::Key::Down)
                    << fallMs << " ms a row, to column " << option.at.x;
    }
}

TEST(BotPlanner, PlacedAloneAnIPieceTakesTheFourRowsItCompletes) {
    BotWell well(10, 20);
    for (int32_t r = 0; r < 4; ++r)
        well.SetRow(r, 0x1FF); // column 10 open
    const BotPlanner planner;
    int32_t lines = 0;
    ASSERT_TRUE(planner.PlaceAlone(well, clsMap::TYPE_I, lines));
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(well.Top(), 0);
}

TEST(BotPlanner, PlacedAloneAPieceThatFitsNowhereEndsTheGame) {
    BotWell well(10, 20);
    for (int32_t r = 0; r < 20; ++r)
        well.SetRow(r, r % 2 == 0 ? 0x155 : 0x2AA);
    const BotPlanner planner;
    int32_t lines = 0;
    EXPECT_FALSE(planner.PlaceAlone(well, clsMap::TYPE_O, lines));
}

TEST(BotWell, ClearsTheRowsAPieceCompletesAndLiftsRowsOpenInTheHoleColumn) {
    BotWell well(10, 20);
    well.SetRow(0, 0x3F0);
    well.SetRow(1, 0x3F0);
    well.SetRow(2, 0x001);
    int32_t eroded = 0;
    // A flat I piece in columns 1..4 of row 1: one row cleared, four of its cells with it.
    EXPECT_EQ(well.Place(BotWell::ShapeOf(clsMap::TYPE_I, 0), 1, 2, eroded), 1);
    EXPECT_EQ(eroded, 4);
    EXPECT_EQ(well.Row(0), 0x3F0u);
    EXPECT_EQ(well.Row(1), 0x001u);
    well.Lift(2, 3);
    EXPECT_EQ(well.Row(0), 0x3FBu);
    EXPECT_EQ(well.Row(1), 0x3FBu);
    EXPECT_EQ(well.Row(2), 0x3F0u);
    EXPECT_EQ(well.Row(3), 0x001u);
}

} // namespace
