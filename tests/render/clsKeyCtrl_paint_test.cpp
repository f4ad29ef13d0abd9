// The key configuration screen: the arrow and the prompt, key names by validity, the fixed texts,
// key names inside their column, and snapshots.
#include "input/clsKeyCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenFixture.h"

namespace {

using namespace screen;
constexpr Color kRed{255, 51, 51};
constexpr Color kGreen{102, 255, 102};
constexpr Color kGround{1, 2, 3};

class KeyConfigPaintTest : public ScreenFixture {
  protected:
    // The key controller reads the settings file in the program folder as it is created.
    void MakeKeys(const std::string& settings = "") {
        if (!settings.empty()) folder.Write("falKRIM.ini", settings);
        keys = std::make_unique<clsKeyCtrl>();
        keys->ClassSP(&sp);
    }
    // The name area of a slot.
    static int NameX(int slot) { return 320 + 140 * (slot / 9); }
    static int NameY(int slot) { return 75 + 35 * (slot % 9); }
    bool ShowsArrow(int x, int y) const {
        const clsSP::Rect r = clsSP::TextureRect(clsSP::TEXTURE_ARROW);
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                if (!(back.GetPixel(x + i, y + j) == sheet.GetPixel(r.x + i, r.y + j))) return false;
        return true;
    }
    int Arrows() const {
        int n = 0;
        for (int slot = 0; slot < 16; ++slot)
            n += ShowsArrow(NameX(slot) - 35, NameY(slot));
        return n;
    }

    std::unique_ptr<clsKeyCtrl> keys;
};

// While waiting the slot under the cursor shows the prompt instead of its key's name.
TEST_F(KeyConfigPaintTest, TheArrowAndThePromptStandAtTheCursor) {
    MakeKeys();
    struct Case {
        int32_t cur;
        bool isWait;
    };
    for (const Case c :
         {Case{12, true}, Case{12, false}, Case{0, false}, Case{8, true}, Case{16, true}, Case{-1, false}}) {
        SCOPED_TRACE(testing::Message() << c.cur << " " << c.isWait);
        keys->PaintConfig(c.cur, c.isWait);
        const bool onMap = c.cur >= 0 && c.cur < 16;
        EXPECT_EQ(Arrows(), onMap ? 1 : 0);
        if (onMap) {
            EXPECT_TRUE(ShowsArrow(NameX(c.cur) - 35, NameY(c.cur)));
        }
        const bool prompt = onMap && c.isWait;
        EXPECT_EQ(Count(back, 0, 0, 640, 480, kGreen) > 0, prompt);
        if (prompt) {
            EXPECT_TRUE(ShowsText(NameX(c.cur) - 10, NameY(c.cur) + 5, "[キーを押す]", 10, kGreen, kDark));
            EXPECT_EQ(Count(back, NameX(c.cur) - 10, NameY(c.cur), 130, 27, kWhite), 0);
        }
        EXPECT_TRUE(SameOutside(host.Screen(), back, 0, 0, 0, 0));
    }
    keys->PaintConfig(12, true);
    EXPECT_TRUE(ShowsArrow(425, 180));
    EXPECT_TRUE(ShowsText(450, 185, "[キーを押す]", 10, kGreen, kDark));
    keys->PaintConfig(12, false);
    EXPECT_TRUE(ShowsText(460, 180, "↓", 20, kWhite, kDark));
    Snapshot("keyconfig");
}

// Player 1's up key missing and player 2's drop on player 1's decide key: the empty slot shows
// nothing, the duplicate is red in both places, the rest white.
TEST_F(KeyConfigPaintTest, KeyNamesAreRedWhereTheSlotIsInvalid) {
    MakeKeys("[KEY]\nP1_LEFT=86\nP1_RIGHT=78\nP1_DOWN=66\nP1_LTURN=90\nP1_RTURN=88\nP1_FALL=32\n"
             "P2_LEFT=37\nP2_RIGHT=39\nP2_UP=38\nP2_DOWN=40\nP2_LTURN=188\nP2_RTURN=190\nP2_FALL=13\n"
             "P0_ENTER=13\nP0_ESC=27\n");
    ASSERT_EQ(keys->KeyMap()[2], 0);
    keys->PaintConfig(3, true);
    EXPECT_EQ(Count(back, NameX(2), NameY(2), 100, 27, kDark), 100 * 27);
    EXPECT_TRUE(ShowsText(NameX(7), NameY(7), "Enter", 20, kRed, kDark));
    EXPECT_TRUE(ShowsText(NameX(15), NameY(15), "Enter", 20, kRed, kDark));
    EXPECT_TRUE(ShowsText(NameX(0), NameY(0), "V", 20, kWhite, kDark));
    EXPECT_TRUE(ShowsText(NameX(13), NameY(13), "<", 20, kWhite, kDark));
    EXPECT_TRUE(ShowsText(NameX(6), NameY(6), "Space", 20, kWhite, kDark));
    EXPECT_TRUE(ShowsText(NameX(8), NameY(8), "Esc", 20, kWhite, kDark));
    int red = 0;
    for (int slot = 0; slot < 16; ++slot)
        red += Count(back, NameX(slot), NameY(slot), 100, 27, kRed) > 0;
    EXPECT_EQ(red, 2);
    Snapshot("keyconfig_wait_invalid");
}

// Rows, headings and help lines exactly as worded, over wallpaper 6 whatever was shown before.
TEST_F(KeyConfigPaintTest, TheFixedTextsStandOverWallpaper6) {
    MakeKeys();
    sp.WallIndex(2);
    keys->PaintConfig(0, false);
    EXPECT_TRUE(SameOutside(back, Wall(6), 39, 39, 562, 402));
    const char* rows[] = {" ←左移動",      "　 右移動→", " ↑上移動", " 　下移動↓", "←左回転(進む)",
                          "右回転(戻る)→", "　　落下",   "　　決定", " キャンセル"};
    for (int r = 0; r < 9; ++r)
        EXPECT_TRUE(ShowsText(80, 80 + 35 * r, rows[r], 12, kWhite, kDark)) << r;
    EXPECT_TRUE(ShowsText(295, 50, "1-Player", 12, {255, 255, 204}, kDark));
    EXPECT_TRUE(ShowsText(435, 50, "2-Player", 12, {255, 255, 204}, kDark));
    const Color sky{0, 204, 255};
    EXPECT_TRUE(ShowsText(60, 400, "[↑][↓]で選択  [Space]キー変更", 10, sky, kDark));
    EXPECT_TRUE(ShowsText(350, 400, "[Enter]設定を保存して終了", 10, sky, kDark));
    EXPECT_TRUE(ShowsText(350, 420, "[Esc]変更せずに戻る", 10, sky, kDark));
}

// Every key name fits between its arrow and the next column's, and above the next row.
TEST_F(KeyConfigPaintTest, EveryKeyNameFitsItsColumn) {
    MakeKeys();
    int names = 0;
    for (int16_t code = 0; code < 256; ++code) {
        const std::string name = keys->Label(code);
        if (name.empty()) continue;
        ++names;
        back.FillRect(0, 0, 640, 480, kGround);
        sp.PaintStringEX(kWhite, name, 320, 75, 20);
        int outside = 0;
        for (int j = 40; j < 140; ++j)
            for (int i = 280; i < 460; ++i)
                if (!(i >= 320 && i < 425 && j >= 75 && j < 110))
                    outside += !(back.GetPixel(i, j) == kGround);
        EXPECT_EQ(outside, 0) << name;
    }
    EXPECT_GT(names, 60);
}

} // namespace
