// Painting of the result tallies of the A-Style and B-Style games.
#include <array>
#include <string_view>

#include "render/NumberText.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

namespace {

constexpr Color kWhite{255, 255, 255};

struct TallyRow {
    std::string_view label;
    int32_t y;
};
// Row k is revealed at step k + 1.
constexpr std::array<TallyRow, 6> kRows{{
    {"Single", 125},
    {"Double", 165},
    {"Triple", 205},
    {"Tetra", 245},
    {"Drops", 285},
    {"TOTAL", 325},
}};

} // namespace

void clsField::PaintScoreA(int32_t cnt) {
    PaintTally(cnt, false, score_->CountDrop());
}

// Step 5 counts the drop points up: dropCnt is shown until it passes the game's drop points.
bool clsField::PaintScoreB(int32_t cnt, int32_t dropCnt) {
    // Only step 5 can report passing, and only once dropCnt exceeds CountDrop; the figure shown is
    // then capped at CountDrop. With CountDrop 120, a dropCnt of 80 shows 80 and returns false,
    // while 121 shows 120 and returns true.
    const bool passed = cnt == 5 && dropCnt > score_->CountDrop();
    PaintTally(cnt, true, cnt == 5 && !passed ? dropCnt : score_->CountDrop());
    return passed;
}

// Each call repaints the whole screen: the wallpaper, the box and all six labels, then the figures
// revealed up to step cnt. A cnt of 0 shows labels only, and a cnt of 3 adds the Single, Double
// and Triple figures.
void clsField::PaintTally(int32_t cnt, bool withPrices, int32_t drops) {
    sp_->PaintWall();
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 140, 100, 360, 280);
    for (const TallyRow& row : kRows)
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, row.label, 170, row.y, 20);
    const std::array<int32_t, 4> counts{score_->CountSingle(), score_->CountDouble(), score_->CountTriple(),
                                        score_->CountTetra()};
    // Row n is the clear of n rows: its price is asked for with n, and its count is taken from
    // counts[n - 1].
    for (int32_t n = 1; n <= 4 && n <= cnt; ++n) {
        const int32_t y = kRows[static_cast<size_t>(n - 1)].y;
        if (withPrices) sp_->PaintStringEX(kWhite, NumberText(score_->Price(n), 5), 300, y, 20);
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, "×", 380, y, 20);
        sp_->PaintString(clsSP::BOXTYPE_ENABLE, NumberText(counts[static_cast<size_t>(n - 1)], 4), 410, y,
                         20);
    }
    // The drop figure keeps its fixed y of 285, which equals the Drops row's y.
    if (cnt >= 5) sp_->PaintString(clsSP::BOXTYPE_ENABLE, NumberText(drops, 6), 380, 285, 20);
    // The TOTAL figure is larger (size 24), so it sits five pixels above its label's y of 325.
    if (cnt >= 6) sp_->PaintString(clsSP::BOXTYPE_ENABLE, NumberText(score_->Score(), 8), 335, 320, 24);
    sp_->Flip();
}
