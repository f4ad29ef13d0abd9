// The play screen: NEXT previews, the panels of every mode, the demo's invitation, the pause,
// and snapshots of every mode.
#include "rules/clsField.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "PainterFixture.h"
#include "ScreenFixture.h"
#include "base/G_Basic.h"
#include "host/Catalog.h"
#include "host/TextRenderer.h"
#include "score/clsScore.h"

namespace {

constexpr Color kDark{28, 28, 28};
constexpr Color kGrey{204, 204, 204};
constexpr Color kOrange{255, 128, 51};

class FieldPaintTest : public PainterFixture {
  protected:
    FieldPaintTest() {
        field.ClassSP(&sp);
        field.ClassScore(&score);
    }

    // True when the number, formatted as the panels do, stands at (x, y): its digits pixel for
    // pixel as drawn on the panel fill, and nothing in the grey of numbers in the blank cells.
    bool ShowsNumber(int x, int y, int32_t value, int columns, int size) {
        char text[16];
        std::snprintf(text, sizeof text, "%*d", columns, static_cast<int>(value));
        const int cell = fonts.CellWidth(size), line = fonts.LineHeight(size);
        const int all = static_cast<int>(std::string(text).size());
        const int blank = all - static_cast<int>(std::to_string(value).size());
        Surface ref(all * cell + 4, line);
        ref.FillRect(0, 0, ref.Width(), ref.Height(), kDark);
        fonts.Draw(ref, text, 0, 0, size, kGrey);
        bool same = Count(back, x, y, blank * cell, line, kGrey) == 0;
        for (int j = 0; j < line; ++j)
            for (int i = blank * cell; i < all * cell; ++i)
                same = same && back.GetPixel(x + i, y + j) == ref.GetPixel(i, j);
        return same;
    }
    int LeftmostBlock(int x, int y, int w, int h) const {
        for (int i = x; i < x + w; ++i)
            for (int j = y; j < y + h; ++j)
                if (!(back.GetPixel(i, j) == kDark)) return i;
        return -1;
    }

    TextRenderer fonts;
    clsScore score;
    clsField field;
};

TEST_F(FieldPaintTest, TheNextPreviewOfTheIAndOPiecesStartsFurtherLeft) {
    field.SetField(clsField::PLAYMODE_NORMAL, 0);
    const PlayerField& pf = field.Players(0);
    for (int32_t type = 0; type < 7; ++type) {
        SCOPED_TRACE(type);
        field.Players(0).NextType = type;
        field.PaintField(0, 0);
        int firstColumn = 4;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (field.Maps(0).Shapes(type, 0, r, c) == 1) firstColumn = std::min(firstColumn, c);
        const int left = (type == 5 || type == 6 ? pf.NextX + 8 : pf.NextX + 16) + 16 * firstColumn;
        EXPECT_EQ(LeftmostBlock(pf.NextX, pf.NextY + 48, pf.NextW, 64), left);
    }
}

TEST_F(FieldPaintTest, EndlessPanelsRightAlignTheirNumbers) {
    struct Case {
        int32_t mode, lines, points;
    };
    for (const Case c : {Case{clsField::PLAYMODE_NORMAL, 0, 5}, Case{clsField::PLAYMODE_ULTRA, 12, 99999999},
                         Case{clsField::PLAYMODE_INFINITY, 3, 4321}}) {
        SCOPED_TRACE(c.mode);
        field.SetField(c.mode, 0);
        score.GameInit();
        for (int i = 0; i < c.lines; ++i)
            score.GameAdd(1, 0);
        score.GameAdd(0, c.points - score.Score());
        ASSERT_EQ(score.Score(), c.points);
        field.PaintField(0, 0);
        const PlayerField& pf = field.Players(0);
        const int x = pf.PanelX, y = pf.PanelY;
        EXPECT_TRUE(ShowsNumber(x + 40, y + 27, score.ScoreLV(0), 3, 16));
        EXPECT_TRUE(ShowsNumber(x + 40, y + 72, c.lines, 3, 16));
        EXPECT_TRUE(ShowsNumber(x + 5, y + 117, c.points, 8, 12));
        EXPECT_EQ(back.GetPixel(x + 10, y + 10), sheet.GetPixel(65, 0)); // the LEVEL label
    }
}

// With 27 lines cleared of 25, the lines left show 0, never a negative number.
TEST_F(FieldPaintTest, TheMissionPanelCountsDownToZero) {
    field.SetField(clsField::PLAYMODE_TYPEB, 25);
    score.GameInit();
    score.GameSetLv(7);
    score.GameSetHz(3);
    for (int lines : {10, 17}) {
        for (int i = 0; i < (lines == 10 ? 10 : 17); ++i)
            score.GameAdd(1, 0);
        field.PaintField(0, 0);
        const PlayerField& pf = field.Players(0);
        const int x = pf.PanelX, y = pf.PanelY;
        EXPECT_TRUE(ShowsNumber(x + 30, y + 27, 7, 3, 16));
        EXPECT_TRUE(ShowsNumber(x + 54, y + 72, 3, 0, 16));
        EXPECT_TRUE(ShowsNumber(x + 30, y + 117, score.LineCount() == 10 ? 15 : 0, 3, 16));
        EXPECT_GT(Count(back, x + 10, y + 123, 30, 14, kOrange), 5);
    }
    EXPECT_EQ(score.LineCount(), 27);
}

// Each player's panel shows that player's values; with a line goal the lines left and "あと",
// without one the lines cleared so far and no "あと".
TEST_F(FieldPaintTest, BattlePanelsShowEachPlayersValues) {
    for (int32_t goal : {25, 0}) {
        SCOPED_TRACE(goal);
        field.SetField(clsField::PLAYMODE_2PLAY, goal);
        score.GameInit();
        score.GameSet2P(0, 3, 2);
        score.GameSet2P(1, 12, 5);
        score.Game2p(0, 4);
        score.Game2p(1, 2);
        score.Game2p(1, 1);
        for (int32_t p : {0, 1}) {
            field.Players(p).NextType = 2;
            field.PaintField(p, 0);
            const PlayerField& pf = field.Players(p);
            const int x = pf.PanelX, y = pf.PanelY;
            EXPECT_EQ(pf.PanelH, 180);
            EXPECT_TRUE(ShowsNumber(x + 30, y + 27, score.ScoreLV(p + 1), 3, 16)) << p;
            EXPECT_TRUE(ShowsNumber(x + 54, y + 67, score.ScoreHazard(p + 1), 0, 16)) << p;
            const int32_t lines = goal > 0 ? goal - score.LineCls2P(p) : score.LineCls2P(p);
            EXPECT_TRUE(ShowsNumber(x + 30, y + 107, lines, 3, 16)) << p;
            EXPECT_TRUE(ShowsNumber(x + 30, y + 147, score.WinNum2P(p), 3, 16)) << p;
            EXPECT_EQ(Count(back, x + 10, y + 113, 30, 14, kOrange) > 5, goal > 0) << p;
        }
        EXPECT_EQ(score.LineCls2P(0), 4);
        EXPECT_EQ(score.LineCls2P(1), 3);
    }
    EXPECT_THROW(field.PaintField(2, 0), std::out_of_range);
}

// The lines still to clear read in the language's order: the original's word before the count,
// the English one after it ("25 left", not "LINE left 25"), both inside the panel.
TEST_F(FieldPaintTest, TheLinesLeftReadInTheLanguagesOrder) {
    const struct {
        int32_t mode, countY;
    } panels[] = {{clsField::PLAYMODE_TYPEB, 117}, {clsField::PLAYMODE_2PLAY, 107}};
    for (const char* code : {"ja", "en"}) {
        const G_Basic::CatalogScope language(*Catalog::Load(code, folder.Path()));
        const bool after = std::string(code) == "en";
        for (const auto& panel : panels) {
            SCOPED_TRACE(std::string(code) + " " + std::to_string(panel.mode));
            field.SetField(panel.mode, 25);
            score.GameInit();
            if (panel.mode == clsField::PLAYMODE_2PLAY)
                score.Game2p(0, 3);
            else
                for (int i = 0; i < 3; ++i)
                    score.GameAdd(1, 0);
            field.PaintField(0, 0);
            const PlayerField& pf = field.Players(0);
            const int x = pf.PanelX, y = pf.PanelY + panel.countY;
            // The count, then where the word must stand: before the count's first digit (over its
            // blank column, as in the original) or after its last; nowhere else.
            const int countX = after ? x + 10 : x + 30, columns = after ? 2 : 3;
            EXPECT_TRUE(ShowsNumber(countX, y, 22, columns, 16));
            const int cell = fonts.CellWidth(16), countEnd = countX + columns * cell;
            const int word = after ? Count(back, countEnd, y, x + pf.PanelW - countEnd, 24, kOrange)
                                   : Count(back, x + 10, y, countX + cell - x - 10, 24, kOrange);
            EXPECT_GT(word, 5);
            EXPECT_EQ(Count(back, pf.PanelX, y - 6, pf.PanelW, 36, kOrange), word);
            // The panel's frame stays whole beside the word.
            EXPECT_EQ(Count(back, x + pf.PanelW - 2, y, 2, 24, kOrange), 0);
        }
    }
}

TEST_F(FieldPaintTest, TheDemoInvitationBlinksOnceTheCountPasses40) {
    field.SetField(clsField::PLAYMODE_DEMO, 0);
    const std::pair<int32_t, bool> cases[] = {{0, false}, {7, false},    {40, false}, {41, false},
                                              {42, true}, {47, true},    {48, false}, {49, false},
                                              {50, true}, {1001, false}, {1002, true}};
    for (const auto& [count, shown] : cases) {
        field.PaintField(0, count);
        EXPECT_EQ(Count(back, 140, 440, 500, 30, {255, 255, 255}) > 50, shown) << count;
        EXPECT_EQ(Count(back, 0, 0, 640, 480, kGrey), 0) << count; // no panel in the demo
    }
    EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
}

TEST_F(FieldPaintTest, ThePauseShowsTheWallpaperAndTheBlinkingWord) {
    field.SetField(clsField::PLAYMODE_WIDE, 0);
    field.PaintField(0, 0);
    const int64_t presents = host.Presents();
    field.PaintPause(false);
    const Surface wall = Copy(back);
    field.PaintField(0, 0);
    field.PaintPause(true);
    EXPECT_TRUE(SameOutside(back, wall, 239, 219, 162, 42));
    EXPECT_EQ(back.GetPixel(240, 220), kDark);
    EXPECT_GT(Count(back, 283, 227, 80, 30, {255, 255, 51}), 30);
    EXPECT_EQ(host.Presents(), presents + 3);
    EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
}

// A well painted again with nothing else drawn since gets only its changes; every cell must show
// its block or the dark fill, in the window too, and the whole picture what a paint from scratch
// shows: through moves, changed rows, a new NEXT piece, new numbers on the panel, the pause's
// wallpaper over the well and the battle's two wells taking turns.
TEST_F(FieldPaintTest, AWellPaintedAgainShowsWhatAPaintFromScratchShows) {
    const auto showsGrid = [&](const clsMap& map) {
        for (int32_t row = 1; row <= map.FHeight(); ++row)
            for (int32_t col = 1; col <= map.FWidth(); ++col) {
                const clsSP::Rect t = clsSP::TextureRect(map.Grid(col, row) % 16);
                const int x = map.px() + 16 * (col - 1), y = map.py() + 16 * (map.FHeight() - row);
                for (int j = 0; j < 16; ++j)
                    for (int i = 0; i < 16; ++i)
                        if (!(back.GetPixel(x + i, y + j) ==
                              (t.w == 0 ? kDark : sheet.GetPixel(t.x + i, t.y + j))))
                            return false;
            }
        return true;
    };
    std::mt19937 random(5);
    for (const int32_t mode : {clsField::PLAYMODE_NORMAL, clsField::PLAYMODE_2PLAY}) {
        SCOPED_TRACE(mode);
        field.SetField(mode, 0);
        score.GameInit();
        const int32_t players = mode == clsField::PLAYMODE_2PLAY ? 2 : 1;
        for (int32_t p = 0; p < players; ++p)
            field.SetNewPiece(p);
        constexpr std::array<int32_t, 4> kMoves = {clsField::MOVE_LEFT, clsField::MOVE_RIGHT,
                                                   clsField::MOVE_DOWN, clsField::TURN_LEFT};
        for (int32_t step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            const int32_t p = static_cast<int32_t>(random() % static_cast<uint32_t>(players));
            clsMap& map = field.Maps(p);
            field.MoveNowBlock(p, kMoves[random() % kMoves.size()]);
            map.Grid(1 + static_cast<int32_t>(random() % static_cast<uint32_t>(map.FWidth())),
                     1 + static_cast<int32_t>(random() % 4)) = static_cast<int32_t>(random() % 9);
            if (step % 5 == 1) field.Players(p).NextType = static_cast<int32_t>(random() % 7);
            if (step % 7 == 3) mode == clsField::PLAYMODE_2PLAY ? score.Game2p(p, 1) : score.GameAdd(1, 2);
            if (step == 20) field.PaintPause(true);
            field.PaintField(p, 0);
            EXPECT_TRUE(showsGrid(map));
            EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
            const Surface painted = Copy(back);
            back.SetPixel(0, 0, back.GetPixel(0, 0)); // a draw: the next paint starts from scratch
            field.PaintField(p, 0);
            EXPECT_TRUE(SameOutside(painted, back, 0, 0, 0, 0));
        }
    }
}

// A screenful of every mode, for people to look at: stacks with holes, a marked row, a falling
// piece and busy panels.
TEST_F(FieldPaintTest, SnapshotsOfEveryMode) {
    struct Shot {
        const char* name;
        int32_t mode, goal;
        bool pause;
    };
    const Shot shots[] = {{"play_normal", clsField::PLAYMODE_NORMAL, 0, false},
                          {"play_wide", clsField::PLAYMODE_WIDE, 0, false},
                          {"play_superwide", clsField::PLAYMODE_SUPER, 0, false},
                          {"play_ultra", clsField::PLAYMODE_ULTRA, 0, false},
                          {"play_typeb", clsField::PLAYMODE_TYPEB, 25, false},
                          {"play_battle", clsField::PLAYMODE_2PLAY, 50, false},
                          {"play_demo", clsField::PLAYMODE_DEMO, 0, false},
                          {"play_pause", clsField::PLAYMODE_NORMAL, 0, true}};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    for (const Shot& s : shots) {
        field.SetField(s.mode, s.goal);
        score.GameInit();
        score.GameSetLv(4);
        score.GameSetHz(2);
        score.GameSet2P(0, 6, 1);
        score.GameSet2P(1, 8, 3);
        score.Game2p(0, 13);
        score.Game2p(1, 21);
        score.Game2pWinner(1);
        for (int i = 0; i < 37; ++i)
            score.GameAdd(i % 4 + 1, 17);
        const int players = s.mode == clsField::PLAYMODE_2PLAY ? 2 : 1;
        for (int p = 0; p < players; ++p) {
            clsMap& map = field.Maps(p);
            const int w = map.FWidth(), h = map.FHeight();
            for (int row = 1; row <= h / 2; ++row) {
                const int32_t hole = static_cast<int32_t>(next(static_cast<uint32_t>(w))) + 1;
                for (int col = 1; col <= w; ++col)
                    if (col != hole || row == 3) map.Grid(col, row) = static_cast<int32_t>(next(7)) + 1;
            }
            for (int col = 1; col <= w; ++col)
                map.Grid(col, 3) += clsMap::CELL_MARK;
            map.Grid(w / 2, h - 2) = map.Grid(w / 2 + 1, h - 2) = map.Grid(w / 2 + 2, h - 2) =
                map.Grid(w / 2 + 1, h - 3) = 3;
            field.Players(p).NextType = static_cast<int32_t>(p == 0 ? 5 : 0);
            field.PaintField(p, s.mode == clsField::PLAYMODE_DEMO ? 42 : 12);
        }
        if (s.pause) field.PaintPause(true);
        Snapshot(s.name);
        EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0)) << s.name;
    }
}

} // namespace

class BattleEndPaintTest : public ScreenFixture {};

// The last screen of a battle repaints both panels with the wins as they now stand, and marks
// the winner's well WIN in the lit colours of a chosen option and the loser's LOSE in dim ones,
// each centred across its well.
TEST_F(BattleEndPaintTest, BothPanelsShowTheNewWinsAndTheWellsAreMarked) {
    for (int32_t winner : {1, 0}) {
        SCOPED_TRACE(winner);
        field.SetField(clsField::PLAYMODE_2PLAY, 25);
        score.GameInit();
        field.PaintField(0, 0);
        field.PaintField(1, 0);
        score.Game2pWinner(winner);
        field.PaintBattleEnd(winner);
        for (int32_t p : {0, 1}) {
            const PlayerField& pf = field.Players(p);
            EXPECT_TRUE(ShowsText(pf.PanelX + 30, pf.PanelY + 147, "  " + std::to_string(score.WinNum2P(p)),
                                  16, screen::kGrey, screen::kDark))
                << p;
            const int x = pf.FieldX + (pf.FieldW - 100) / 2, y = pf.FieldY + (pf.FieldH - 40) / 3;
            const bool won = p == winner;
            EXPECT_EQ(BoxAt(x + 3, y + 3), won ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE) << p;
            const std::string word = won ? "WIN" : "LOSE";
            const int dx = (100 - static_cast<int>(word.size()) * fonts.CellWidth(20)) / 2;
            EXPECT_TRUE(ShowsText(x + dx, y + 7, word, 20, won ? screen::kInk : screen::kGrey,
                                  won ? screen::kYellow : screen::kDark))
                << p;
        }
        EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
    }
    EXPECT_EQ(score.WinNum2P(0), 1);
    EXPECT_EQ(score.WinNum2P(1), 1);
    Snapshot("play_battle_end");
}
