// Painting of the key configuration screen.
#include <array>
#include <string>

#include "base/G_Basic.h"
#include "input/clsKeyCtrl.h"
#include "render/clsSP.h"

namespace {

constexpr Color kSky{0, 204, 255};
constexpr Color kPaleYellow{255, 255, 204};
constexpr Color kWhite{255, 255, 255};
constexpr Color kRed{255, 51, 51};
constexpr Color kGreen{102, 255, 102};
constexpr int32_t kMenuWall = 6;
constexpr int32_t kRows = 9;

// Row labels by slot of the first column; the second column repeats rows 0 to 6. The blanks,
// full-width and half-width, line the arrows and words up.
std::array<std::string, kRows> RowLabels() {
    return {G_Basic::Tr(" ←左移動"),   G_Basic::Tr("　 右移動→"),    G_Basic::Tr(" ↑上移動"),
            G_Basic::Tr(" 　下移動↓"), G_Basic::Tr("←左回転(進む)"), G_Basic::Tr("右回転(戻る)→"),
            G_Basic::Tr("　　落下"),   G_Basic::Tr("　　決定"),      G_Basic::Tr(" キャンセル")};
}

} // namespace

void clsKeyCtrl::PaintConfig(int32_t cur, bool isWait) {
    PaintConfigFrame();
    for (int32_t slot = 0; slot < SLOTS; ++slot)
        PaintSlot(slot, cur, isWait);
    sp_->Flip();
}

void clsKeyCtrl::PaintConfigFrame() {
    sp_->WallIndex(kMenuWall);
    sp_->PaintWall();
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 40, 40, 560, 400);
    sp_->PaintStringEX(kSky, G_Basic::Tr("[↑][↓]で選択  [Space]キー変更"), 60, 400, 10);
    sp_->PaintStringEX(kSky, G_Basic::Tr("[Enter]設定を保存して終了"), 350, 400, 10);
    sp_->PaintStringEX(kSky, G_Basic::Tr("[Esc]変更せずに戻る"), 350, 420, 10);
    // The keys no one sets, which other screens keep for themselves.
    sp_->PaintStringEX(kSky, G_Basic::Tr("[F3][F4]通信対戦  [F5][F6]リプレイ"), 60, 420, 10);
    sp_->PaintStringEX(kPaleYellow, "1-Player", 295, 50, 12);
    sp_->PaintStringEX(kPaleYellow, "2-Player", 435, 50, 12);
    const std::array<std::string, kRows> rows = RowLabels();
    for (int32_t r = 0; r < kRows; ++r)
        sp_->PaintStringEX(kWhite, rows[static_cast<size_t>(r)], 80, 80 + 35 * r, 12);
}

// While waiting for a key the slot under the cursor shows the prompt instead of its key's name.
void clsKeyCtrl::PaintSlot(int32_t slot, int32_t cur, bool isWait) {
    const int32_t x = 140 * (slot / kRows), y = 35 * (slot % kRows);
    if (slot == cur) sp_->PaintTexture(clsSP::TEXTURE_ARROW, 285 + x, 75 + y);
    if (slot == cur && isWait) {
        sp_->PaintStringEX(kGreen, G_Basic::Tr("[キーを押す]"), 310 + x, 80 + y, 10);
        return;
    }
    const size_t i = static_cast<size_t>(slot);
    sp_->PaintStringEX(keyValid_[i] ? kWhite : kRed, Label(keyMap_[i]), 320 + x, 75 + y, 20);
}
