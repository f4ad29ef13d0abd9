// The title menu and the setup screens: box types by cursor and selection, panels, record tables
// with their highlight, emblems, labels inside their boxes, and snapshots of every screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ScreenFixture.h"
#include "base/G_Basic.h"

namespace {

using namespace screen;
constexpr Color kGround{1, 2, 3};

class MenuPaintTest : public ScreenFixture {
  protected:
    // Moves the cursor of player pl to section `section` and steps the value there until `read`
    // gives `value`.
    template <class Read> void Choose(int32_t pl, int32_t section, int32_t value, Read read) {
        while (req.CurIndex(pl) != section)
            req.SelectSection(pl, 1);
        for (int i = 0; i < 20 && read() != value; ++i)
            req.SelectValue(pl, 1);
        ASSERT_EQ(read(), value);
    }
    auto Level(int32_t pl) {
        return [this, pl] { return req.CurLV(pl); };
    }
    auto Hazard() {
        return [this] { return req.CurHazard(0); };
    }
    auto Mode() {
        return [this] { return req.CurMode(); };
    }
    void ShowB() {
        field.PaintSelectBase1P();
        field.PaintSelectB(req);
    }
    void ShowA() {
        field.PaintSelectBase1P();
        field.PaintSelectA(req);
    }
    void ShowBattle() {
        field.PaintSelectBase2P();
        field.PaintSelect2P(req);
    }
    // A cleared mission at this level and hazard with exactly seven tetras, 25 singles and 1000
    // drop points or more, worth `points` in all.
    void PlayFeats(int32_t level, int32_t hazard, int32_t points) {
        score.GameInit();
        for (int i = 0; i < 25; ++i)
            score.GameAdd(1, 0);
        for (int i = 0; i < 7; ++i)
            score.GameAdd(4, 0);
        score.GameAdd(0, points - score.Score());
        ASSERT_GE(score.CountDrop(), 1000);
        score.EntryScoreB(level, hazard);
    }
    bool ShowsTexture(int32_t id, int x, int y) const {
        const clsSP::Rect r = clsSP::TextureRect(id);
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                if (!(back.GetPixel(x + i, y + j) == sheet.GetPixel(r.x + i, r.y + j))) return false;
        return true;
    }
    bool Empty(int x, int y, int w, int h) const { return Count(back, x, y, w, h, kDark) == w * h; }
};

TEST_F(MenuPaintTest, TheTitleMenuRaisesTheItemOfTheIndex) {
    const char* texts[] = {"A-Style", "B-Style", "2P-Battle", "KeyConfig", "Exit"};
    const int dx[] = {23, 23, 7, 7, 45};
    for (int32_t index : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(index);
        field.PaintSelectBaseTop();
        field.PaintSelectTop(index);
        for (int i = 0; i < 5; ++i) {
            const int y = 85 + 70 * i;
            const bool active = i == index;
            EXPECT_EQ(BoxAt(245, y), active ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE) << i;
            EXPECT_TRUE(
                ShowsText(245 + dx[i], y + 2, texts[i], 20, active ? kInk : kGrey, active ? kYellow : kDark))
                << i;
        }
        EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
        if (index == 0) Snapshot("menu_title");
    }
    EXPECT_TRUE(ShowsText(260, 120, "エンドレススタイル", 9, kYellow, kDark));
    EXPECT_TRUE(ShowsText(245, 330, "キー設定を変更", 9, kYellow, kDark));
    EXPECT_TRUE(ShowsText(345, 330, "[F2]も可", 9, {51, 128, 255}, kDark));
    // The credit line over the wallpaper, in its own colour.
    EXPECT_GT(Count(back, 390, 470, 250, 10, {255, 204, 128}), 20);
}

// B-Style at level 3, hazard 2, music A: the panel under the cursor lights its title and raises
// its choice; the other panels show their choice lit.
TEST_F(MenuPaintTest, BoxTypesFollowTheCursorAndTheSelection) {
    req.SetGameType(clsRequire::GAME_TYPE_B);
    req.SetGameRequire(score);
    Choose(0, 0, 3, Level(0));
    Choose(0, 1, 2, Hazard());
    struct Panel {
        int y, selectedX;
    };
    const Panel panels[] = {{40, 130 + 40 * 3}, {110, 130 + 40 * 2}, {180, 130 + 40 * 1}};
    for (int32_t cursor : {0, 1, 2}) {
        SCOPED_TRACE(cursor);
        req.SetInitIndex();
        while (req.CurIndex(0) != cursor)
            req.SelectSection(0, 1);
        ShowB();
        for (int row = 0; row < 3; ++row) {
            const bool active = row == cursor;
            const Panel& p = panels[row];
            EXPECT_EQ(BoxAt(55, p.y + 8), active ? clsSP::BOXTYPE_ENABLE : clsSP::BOXTYPE_DISABLE) << row;
            EXPECT_EQ(BoxAt(p.selectedX, p.y), active ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_ENABLE) << row;
            EXPECT_EQ(BoxAt(130, p.y), clsSP::BOXTYPE_DISABLE) << row;
        }
        EXPECT_TRUE(ShowsText(260, 43, "3", 24, cursor == 0 ? kInk : kYellow, cursor == 0 ? kYellow : kLit));
        EXPECT_TRUE(
            ShowsText(172, 183, "Ａ", 24, cursor == 2 ? kInk : kYellow, cursor == 2 ? kYellow : kLit));
        EXPECT_TRUE(ShowsText(49 + 6, 118 + 5, "HAZARD", 12, cursor == 1 ? kYellow : kGrey,
                              cursor == 1 ? kLit : kDark));
    }
}

// Every panel title stands in the middle of its box with a margin of four pixels or more on
// each side, "HAZARD" too: the large ones of the B-Style and A-Style screens and the small ones of
// the battle screen.
TEST_F(MenuPaintTest, PanelTitlesKeepAMarginInTheirBoxes) {
    // The ink's first and last columns inside the box's one-pixel frame, against its fill.
    const auto inkColumns = [&](int x, int y, int w, int h) {
        const Color fill = back.GetPixel(x + 1, y + 1);
        int first = -1, last = -1;
        for (int i = x + 1; i < x + w - 1; ++i)
            for (int j = y + 1; j < y + h - 1; ++j)
                if (!(back.GetPixel(i, j) == fill)) {
                    if (first < 0) first = i;
                    last = i;
                }
        return std::pair{first - (x + 1), (x + w - 2) - last};
    };
    const struct {
        int32_t gameType;
        std::vector<std::pair<int, int>> boxes; // top-left corners
        int w, h;
    } screens[] = {
        {clsRequire::GAME_TYPE_B, {{49, 48}, {49, 118}, {49, 188}}, 66, 24},
        {clsRequire::GAME_TYPE_A, {{49, 48}, {49, 118}, {49, 188}}, 66, 24},
        {clsRequire::GAME_2P,
         {{40, 58}, {40, 132}, {40, 206}, {40, 280}, {360, 58}, {360, 132}, {360, 206}},
         52,
         16},
    };
    // Wide open, so that the A-Style screen shows its mode panel.
    Play(100000);
    score.EntryScoreA(clsScore::MODE_NORMAL);
    for (const auto& screen : screens) {
        req.SetGameType(screen.gameType);
        req.SetGameRequire(score);
        if (screen.gameType == clsRequire::GAME_TYPE_A)
            ShowA();
        else if (screen.gameType == clsRequire::GAME_TYPE_B)
            ShowB();
        else
            ShowBattle();
        for (const auto& [x, y] : screen.boxes) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const auto [left, right] = inkColumns(x, y, screen.w, screen.h);
            EXPECT_GE(left, 4);
            EXPECT_GE(right, 4);
            EXPECT_LE(std::abs(left - right), 1);
        }
    }
}

// Each player moves a cursor of their own over small panels; line and music are the first's.
TEST_F(MenuPaintTest, TheBattleScreenHasSmallPanelsForEachPlayer) {
    req.SetGameType(clsRequire::GAME_2P);
    req.SetGameRequire(score);
    Choose(1, 0, 4, Level(1));
    req.SelectSection(1, 1);
    req.SelectSection(0, -1);
    req.SelectSection(0, -1);
    ASSERT_EQ(req.CurIndex(0), 3);
    ASSERT_EQ(req.CurIndex(1), 1);
    field.PaintSelectBase2P();
    field.PaintSelect2P(req);
    struct Case {
        int titleX, y, selectedX;
        int32_t title, selected;
    };
    const Case cases[] = {
        {40, 80, 40, clsSP::BOXTYPE_DISABLE, clsSP::BOXTYPE_ENABLE},            // level, player 1
        {360, 80, 360 + 24 * 4, clsSP::BOXTYPE_DISABLE, clsSP::BOXTYPE_ENABLE}, // level, player 2
        {40, 154, 40, clsSP::BOXTYPE_DISABLE, clsSP::BOXTYPE_ENABLE},           // hazard, player 1
        {360, 154, 360, clsSP::BOXTYPE_ENABLE, clsSP::BOXTYPE_ACTIVE},          // hazard, player 2
        {40, 228, 64, clsSP::BOXTYPE_DISABLE, clsSP::BOXTYPE_ENABLE},           // line 50
        {40, 302, 64, clsSP::BOXTYPE_ENABLE, clsSP::BOXTYPE_ACTIVE},            // music A
        {360, 228, 360, clsSP::BOXTYPE_DISABLE, clsSP::BOXTYPE_ENABLE},         // a person as player 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxAt(c.titleX, c.y - 22), c.title) << c.titleX << "," << c.y;
        EXPECT_EQ(BoxAt(c.selectedX, c.y), c.selected) << c.titleX << "," << c.y;
        EXPECT_EQ(back.GetPixel(c.titleX + 24 * 3 - 1, c.y - 1), (Color{0, 0, 0})) << c.titleX << "," << c.y;
    }
    EXPECT_TRUE(ShowsText(456 + 5, 82, "4", 16, kYellow, kLit, {456, 80, 22, 22}));
    EXPECT_TRUE(ShowsText(64 + 2, 231, "50", 12, kYellow, kLit, {64, 228, 22, 22}));
    EXPECT_TRUE(ShowsText(64 - 1, 303, "Ａ", 16, kInk, kYellow, {64, 302, 22, 22}));
    EXPECT_TRUE(ShowsText(360 + 5, 134, "HAZARD", 9, kYellow, kLit));
    Snapshot("menu_battle");
}

// No mode panel; the music panel moves up to 145 and the table shows the Normal records, not
// those of another column.
TEST_F(MenuPaintTest, WithOnlyNormalOpenTheMusicPanelMovesUp) {
    Play(4321, 7);
    score.EntryScoreA(clsScore::MODE_NORMAL);
    Play(98765, 3);
    score.EntryScoreA(clsScore::MODE_ULTRA);
    ASSERT_EQ(score.GetModeA(), 0);
    req.SetGameType(clsRequire::GAME_TYPE_A);
    req.SetGameRequire(score);
    ASSERT_EQ(req.CurMode(), -1);
    ShowA();
    EXPECT_TRUE(Empty(20, 80, 600, 64));
    EXPECT_EQ(back.GetPixel(129, 144), (Color{0, 0, 0}));
    EXPECT_EQ(BoxAt(130, 145), clsSP::BOXTYPE_DISABLE);
    EXPECT_EQ(BoxAt(170, 145), clsSP::BOXTYPE_ENABLE);
    EXPECT_TRUE(ShowsText(70, 285, " 1st", 16, kWhite, kDark));
    EXPECT_TRUE(ShowsText(130, 285, "    4321", 16, kWhite, kDark));
    EXPECT_TRUE(ShowsText(245, 285, "   7", 16, kWhite, kDark));
    EXPECT_TRUE(ShowsText(260 + 70, 285 + 31 * 4, "10th", 16, kWhite, kDark));
    EXPECT_TRUE(ShowsText(260 + 130, 285 + 31 * 4, "       0", 16, kWhite, kDark));
    EXPECT_TRUE(ShowsText(260 + 170, 258, "Score", 10, kGrey, kDark));
    Snapshot("menu_a_normal_only");
}

// Wide and Ultra open, SuperWide and Infinity not: their boxes stay empty.
TEST_F(MenuPaintTest, TheModePanelLabelsOnlyTheOpenModes) {
    Play(100000);
    score.EntryScoreA(clsScore::MODE_NORMAL);
    Play(250000);
    score.EntryScoreA(clsScore::MODE_SUPER);
    ASSERT_EQ(score.GetModeA(), clsScore::MODE_WIDE | clsScore::MODE_ULTRA);
    req.SetGameType(clsRequire::GAME_TYPE_A);
    req.SetGameRequire(score);
    req.SelectSection(0, 1);
    ASSERT_EQ(req.CurMode(), 0);
    ShowA();
    EXPECT_EQ(BoxAt(55, 118), clsSP::BOXTYPE_ENABLE);
    EXPECT_TRUE(ShowsText(49 + 15, 110 + 13, "MODE", 12, kYellow, kLit));
    EXPECT_TRUE(ShowsText(134, 120, "Normal", 16, kInk, kYellow));
    EXPECT_TRUE(ShowsText(225, 120, "Wide", 16, kGrey, kDark));
    EXPECT_TRUE(Empty(290, 110, 78, 38));
    EXPECT_TRUE(ShowsText(372, 114, "Ultra", 9, kGrey, kDark));
    EXPECT_TRUE(ShowsText(372, 130, " SuperWide", 9, kGrey, kDark));
    EXPECT_TRUE(Empty(450, 110, 78, 38));
    EXPECT_EQ(BoxAt(170, 180), clsSP::BOXTYPE_ENABLE);
    EXPECT_TRUE(ShowsText(130, 285, "  100000", 16, kWhite, kDark));
    Snapshot("menu_a_modes");
}

// Levels 10 to 19 are open once 20 emblems are won, four of them on level 9.
TEST_F(MenuPaintTest, Level12ShowsThePageOfTheTeens) {
    for (int32_t level = 5; level <= 9; ++level)
        PlayFeats(level, 5, 20000);
    ASSERT_TRUE(score.GetHighLevelB());
    req.SetGameType(clsRequire::GAME_TYPE_B);
    req.SetGameRequire(score);
    Choose(0, 0, 12, Level(0));
    ShowB();
    for (int i = 0; i < 10; ++i) {
        const bool selected = i == 2;
        EXPECT_EQ(BoxAt(130 + 40 * i, 40), selected ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE) << i;
        EXPECT_TRUE(ShowsText(130 + 40 * i + 2, 43, std::to_string(10 + i), 24, selected ? kInk : kGrey,
                              selected ? kYellow : kDark))
            << i;
    }
    Snapshot("menu_b_level12");
}

// The last entry went into level 4, hazard 2: only that table shows it in yellow.
TEST_F(MenuPaintTest, TheBStyleHighlightFollowsTheTableOfTheEntry) {
    req.SetGameType(clsRequire::GAME_TYPE_B);
    req.SetGameRequire(score);
    Choose(0, 1, 2, Hazard());
    Choose(0, 0, 4, Level(0));
    Play(3000, 25);
    req.RankEntry(score.EntryScoreB(4, 2));
    ASSERT_EQ(req.OldRank(), 1);
    struct Case {
        int32_t level, hazard;
        bool highlighted;
    };
    for (const Case c : {Case{4, 2, true}, Case{4, 3, false}, Case{5, 2, false}, Case{4, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.hazard);
        Choose(0, 1, c.hazard, Hazard());
        Choose(0, 0, c.level, Level(0));
        ShowB();
        const int32_t shown = c.highlighted ? 3000 : 0;
        const Color colour = c.highlighted ? kYellow : kWhite;
        EXPECT_TRUE(ShowsText(170, 275, "1st", 16, colour, kDark));
        EXPECT_TRUE(ShowsText(230, 275, shown ? "    3000" : "       0", 16, colour, kDark));
        EXPECT_TRUE(ShowsText(170, 308, "2nd", 16, kWhite, kDark));
        EXPECT_TRUE(ShowsText(172, 248, "Rank", 10, kGrey, kDark));
    }
}

// The A-Style highlight shows only in the table of the mode the entry was made in, and not at
// all after a B-Style entry.
TEST_F(MenuPaintTest, TheAStyleHighlightFollowsTheModeOfTheEntry) {
    Play(100000);
    score.EntryScoreA(clsScore::MODE_NORMAL);
    req.SetGameType(clsRequire::GAME_TYPE_A);
    req.SetGameRequire(score);
    Play(50000);
    req.RankEntry(score.EntryScoreA(clsScore::MODE_NORMAL));
    ASSERT_EQ(req.OldRank(), 2);
    const auto yellowRows = [this] {
        std::vector<int> rows;
        for (int r = 0; r < 10; ++r)
            if (Count(back, 70 + (r / 5) * 260, 285 + 31 * (r % 5), 240, 20, kYellow) > 0) rows.push_back(r);
        return rows;
    };
    ShowA();
    EXPECT_EQ(yellowRows(), std::vector<int>{1});
    EXPECT_TRUE(ShowsText(70, 316, " 2nd", 16, kYellow, kDark));
    Choose(0, 1, 1, Mode());
    ShowA();
    EXPECT_EQ(yellowRows(), std::vector<int>{});
    Choose(0, 1, 0, Mode());
    ShowA();
    EXPECT_EQ(yellowRows(), std::vector<int>{1});
    req.SetGameType(clsRequire::GAME_TYPE_B);
    Play(3000, 25);
    req.RankEntry(score.EntryScoreB(0, 0));
    req.SetGameType(clsRequire::GAME_TYPE_A);
    ShowA();
    EXPECT_EQ(yellowRows(), std::vector<int>{});
}

// The total emblems of 350 and 400 both won: the fifth box shows the 400 one only.
TEST_F(MenuPaintTest, EmblemsShowTheFeatsAndOnlyTheHighestTotal) {
    Play(35000, 350);
    score.EntryScoreB(0, 0);
    Play(5000, 50);
    score.EntryScoreB(0, 1);
    ASSERT_EQ(score.GetEmblemB(0), clsScore::EMB_350 | clsScore::EMB_400);
    PlayFeats(3, 5, 125000);
    ASSERT_EQ(score.GetEmblemB(3), 0x1f);
    struct Case {
        int32_t level;
        std::array<int32_t, 5> textures;
        const char* total;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, clsSP::TEXTURE_400}, "×400"},
        {3,
         {clsSP::TEXTURE_TETRA, clsSP::TEXTURE_DROP, clsSP::TEXTURE_STEP, clsSP::TEXTURE_MAX,
          clsSP::TEXTURE_300},
         "×312"},
        {7, {0, 0, 0, 0, 0}, "×  0"},
    };
    req.SetGameType(clsRequire::GAME_TYPE_B);
    req.SetGameRequire(score);
    Choose(0, 1, 5, Hazard());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Choose(0, 0, c.level, Level(0));
        ShowB();
        for (int j = 0; j < 5; ++j) {
            const int x = 65 + 102 * j;
            if (c.textures[j] != 0)
                EXPECT_TRUE(ShowsTexture(c.textures[j], x, 385)) << j;
            else
                EXPECT_TRUE(Empty(x, 385, 100, 60)) << j;
        }
        EXPECT_TRUE(ShowsText(370, 340, c.total, 20, kWhite, kDark));
        if (c.level == 3) Snapshot("menu_b_emblems");
    }
}

// Each label drawn as its screen draws it changes nothing outside the box it belongs to, in
// every language: the texts of the catalogs too, each in the room its screen leaves it.
TEST_F(MenuPaintTest, LabelsFitTheirBoxes) {
    struct Box {
        int w, h;
        std::vector<std::string> texts;
        int dx, dy, size;
    };
    const std::vector<std::string> digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const std::vector<std::string> wide{"10", "15", "19", "－", "Ａ", "Ｂ", "Ｃ", "Ｄ",
                                        "Ｅ", "Ｆ", "Ｇ", "∽",  "25", "50", "75", "∞"};
    const std::vector<std::string> goals{"25", "50", "75", "∞"};
    const auto tr = [](std::initializer_list<const char*> originals) {
        std::vector<std::string> texts;
        for (const char* original : originals)
            texts.push_back(G_Basic::Tr(original));
        return texts;
    };
    for (const char* code : {"ja", "en"}) {
        SCOPED_TRACE(code);
        const G_Basic::CatalogScope language(*Catalog::Load(code, folder.Path()));
        const Box boxes[] = {
            {150, 30, {"A-Style", "B-Style"}, 23, 2, 20},
            {150, 30, {"2P-Battle", "KeyConfig"}, 7, 2, 20},
            {150, 30, {"Exit"}, 45, 2, 20},
            {78, 38, {"Normal"}, 4, 10, 16},
            {78, 38, {"Wide"}, 15, 10, 16},
            {78, 38, {"SuperWide"}, 2, 12, 10},
            {78, 38, {"Ultra"}, 2, 4, 9},
            {78, 38, {" SuperWide"}, 2, 20, 9},
            {78, 38, {"Infinity"}, 2, 12, 12},
            {38, 38, digits, 10, 3, 24},
            {38, 38, wide, 2, 3, 24},
            {22, 22, digits, 5, 2, 16},
            {22, 22, goals, 2, 3, 12},
            {66, 24, {"LINE", "MODE"}, 15, 5, 12},
            {66, 24, {"LEVEL", "MUSIC"}, 10, 5, 12},
            {66, 24, {"HAZARD"}, 6, 5, 12},
            {52, 16, {"COM"}, 15, 2, 9},
            {52, 16, {"LINE"}, 12, 2, 9},
            {52, 16, {"LEVEL", "MUSIC"}, 8, 2, 9},
            {52, 16, {"HAZARD"}, 5, 2, 9},
            {80, 35, {"×400", "×999"}, 0, 6, 20},
            // The title panel's descriptions, up to its right edge or the next text; the credit
            // line up to the screen's right edge (the bottom cuts its descenders alike).
            {180, 14, tr({"エンドレススタイル", "ミッションスタイル", "2人用バトルスタイル"}), 0, 0, 9},
            {100, 14, tr({"キー設定を変更"}), 0, 0, 9},
            {95, 14, tr({"[F2]も可"}), 0, 0, 9},
            {250, 14, tr({"falKRIM 2026  落ち物パズル"}), 0, 0, 8},
            // The key configuration's rows up to the arrow, its help lines up to the next one or
            // the frame, the prompt up to the next column.
            {205, 35,
             tr({" ←左移動", "　 右移動→", " ↑上移動", " 　下移動↓", "←左回転(進む)", "右回転(戻る)→",
                 "　　落下", "　　決定", " キャンセル"}),
             0, 0, 12},
            {290, 20, tr({"[↑][↓]で選択  [Space]キー変更", "[F3][F4]通信対戦  [F5][F6]リプレイ"}), 0, 0, 10},
            {250, 20, tr({"[Enter]設定を保存して終了", "[Esc]変更せずに戻る"}), 0, 0, 10},
            {140, 20, tr({"[キーを押す]"}), 0, 0, 10},
            // The demo's invitation up to the screen's corner (the panel's word for the lines
            // left: FieldPaintTest.TheLinesLeftReadInTheLanguagesOrder).
            {500, 40, tr({"Push key to play the falKRIM !!"}), 0, 0, 16},
        };
        const int x = 100, y = 200;
        for (const Box& b : boxes)
            for (const std::string& text : b.texts) {
                SCOPED_TRACE(text);
                back.FillRect(0, 0, 640, 480, kGround);
                sp.PaintBoxArea(clsSP::BOXTYPE_ACTIVE, x, y, b.w, b.h);
                const Surface box = Copy(back);
                sp.PaintString(clsSP::BOXTYPE_ACTIVE, text, x + b.dx, y + b.dy, b.size);
                EXPECT_TRUE(SameOutside(back, box, x, y, b.w, b.h));
                EXPECT_FALSE(SameOutside(back, box, 0, 0, 0, 0)) << "nothing drawn";
            }
    }
}

// The small panels' wide labels start on the dark left line of their box, as the layout has
// it: their two cells span the box with its frame, and nothing reaches the next box. The line
// goals, which would read as one number so, keep a margin of two pixels inside their box.
TEST_F(MenuPaintTest, WideLabelsOfSmallPanelsStayWithinTheirFrame) {
    const struct {
        const char* text;
        int at, size, margin;
    } cases[] = {
        {"－", -1, 16, -1}, {"Ａ", -1, 16, -1}, {"Ｇ", -1, 16, -1}, {"∽", -1, 16, -1},
        {"25", 2, 12, 2},   {"50", 2, 12, 2},   {"75", 2, 12, 2},   {"∞", 2, 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        back.FillRect(0, 0, 640, 480, kGround);
        sp.PaintBoxArea(clsSP::BOXTYPE_ACTIVE, 200, 200, 22, 22);
        const Surface box = Copy(back);
        sp.PaintString(clsSP::BOXTYPE_ACTIVE, c.text, 200 + c.at, 200 + (c.size == 16 ? 1 : 3), c.size);
        EXPECT_TRUE(
            SameOutside(back, box, 200 + c.margin, 200 + c.margin, 22 - 2 * c.margin, 22 - 2 * c.margin));
    }
}

} // namespace
