// Painting of the play screen: the wallpaper, wells, NEXT boxes, the panels of every mode, the demo
// and the pause.
#include <algorithm>
#include <array>
#include <string>

#include "base/G_Basic.h"
#include "render/NumberText.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/ReplayTexts.h"
#include "score/clsScore.h"

namespace {

constexpr Color kWhite{255, 255, 255};
constexpr Color kOrange{255, 128, 51};
// The marks over the wells of a decided battle.
constexpr int32_t kMarkW = 100;
constexpr int32_t kMarkH = 40;
constexpr int32_t kWallpapers = 6; // wallpaper 6 belongs to the menus, never behind play

// Right-aligned in a field of `columns` characters (0 for plain digits).
void PaintNumber(clsSP& sp, int32_t value, int columns, int32_t x, int32_t y, int32_t size) {
    sp.PaintString(clsSP::BOXTYPE_DISABLE, NumberText(value, columns), x, y, size);
}

// The NEXT piece beside a well and the numbers of its panel, in the order its mode's painter
// draws them: what decides whether that side of the well must be painted again.
using SideShown = std::array<int32_t, 5>;

SideShown SideOf(int32_t playMode, const clsScore& score, int32_t lineGoal, int32_t p, int32_t nextType) {
    if (playMode == clsField::PLAYMODE_2PLAY) {
        const int32_t lines = score.LineCls2P(p);
        return {nextType, score.ScoreLV(p + 1), score.ScoreHazard(p + 1),
                lineGoal > 0 ? std::max(0, lineGoal - lines) : lines, score.WinNum2P(p)};
    }
    if (playMode == clsField::PLAYMODE_TYPEB)
        return {nextType, score.ScoreLV(0), score.ScoreHazard(0), std::max(0, lineGoal - score.LineCount()),
                0};
    return {nextType, score.ScoreLV(0), score.LineCount(), score.Score(), 0};
}

// The lines still to clear, with the language's word for them before the count or after it, as its
// catalog places "%d": before it the original's layout, the word under the label and the count to
// its right; after it the count under the label and the word beside it, to read as "25 left".
void PaintLinesLeft(clsSP& sp, int32_t value, int32_t x, int32_t y) {
    const std::string text = G_Basic::Tr("あと%d");
    const size_t at = text.find("%d");
    const std::string before = text.substr(0, at);
    const std::string after = at == std::string::npos ? std::string() : text.substr(at + 2);
    // The word stands on the count's baseline, six pixels lower at its smaller size.
    if (!before.empty()) sp.PaintStringEX(kOrange, before, x + 10, y + 6, 9);
    const int columns = before.empty() ? 2 : 3;
    const int32_t countX = before.empty() ? x + 10 : x + 30;
    const NumberText count(value, columns);
    sp.PaintString(clsSP::BOXTYPE_DISABLE, count, countX, y, 16);
    if (!after.empty()) sp.PaintStringEX(kOrange, after, countX + sp.TextWidth(count, 16) + 4, y + 6, 9);
}

void PaintEndlessPanel(clsSP& sp, const SideShown& n, int32_t x, int32_t y) {
    sp.PaintTexture(clsSP::TEXTURE_LEVEL, x + 10, y + 10);
    PaintNumber(sp, n[1], 3, x + 40, y + 27, 16);
    sp.PaintTexture(clsSP::TEXTURE_LINE, x + 10, y + 55);
    PaintNumber(sp, n[2], 3, x + 40, y + 72, 16);
    sp.PaintTexture(clsSP::TEXTURE_SCORE, x + 10, y + 100);
    PaintNumber(sp, n[3], 8, x + 5, y + 117, 12);
}

void PaintMissionPanel(clsSP& sp, const SideShown& n, int32_t x, int32_t y) {
    sp.PaintTexture(clsSP::TEXTURE_LEVEL, x + 10, y + 10);
    PaintNumber(sp, n[1], 3, x + 30, y + 27, 16);
    sp.PaintTexture(clsSP::TEXTURE_HAZARD, x + 10, y + 55);
    PaintNumber(sp, n[2], 0, x + 54, y + 72, 16);
    sp.PaintTexture(clsSP::TEXTURE_LINE, x + 10, y + 100);
    PaintLinesLeft(sp, n[3], x, y + 117);
}

// With a line goal the panel counts down the lines still to clear; without one it counts up.
void PaintBattlePanel(clsSP& sp, const SideShown& n, int32_t lineGoal, int32_t x, int32_t y) {
    sp.PaintTexture(clsSP::TEXTURE_LEVEL, x + 10, y + 10);
    PaintNumber(sp, n[1], 3, x + 30, y + 27, 16);
    sp.PaintTexture(clsSP::TEXTURE_HAZARD, x + 10, y + 50);
    PaintNumber(sp, n[2], 0, x + 54, y + 67, 16);
    sp.PaintTexture(clsSP::TEXTURE_LINE, x + 10, y + 90);
    if (lineGoal > 0)
        PaintLinesLeft(sp, n[3], x, y + 107);
    else
        PaintNumber(sp, n[3], 3, x + 30, y + 107, 16);
    sp.PaintTexture(clsSP::TEXTURE_WIN, x + 10, y + 130);
    PaintNumber(sp, n[4], 3, x + 30, y + 147, 16);
}

} // namespace

void clsField::PaintRandomWall() {
    // Drawn even without a painter, so the random draws that follow stay the same.
    const int32_t index = G_Basic::RandomBelow(kWallpapers);
    if (sp_ == nullptr) return;
    sp_->WallIndex(index);
    sp_->PaintWall();
}

// In play, a well painted again with nothing drawn on the back buffer since gets only its changed
// cells, and its NEXT box and panel only when what they show changed; the demo's blinking line
// may lie over its well, which is painted whole every time.
void clsField::PaintField(int32_t pIdx, int32_t clsCount) {
    const PlayerField& well = players_.at(static_cast<size_t>(pIdx));
    // Outside the battle everything after the well box belongs to the first player.
    const int32_t p = playMode_ == PLAYMODE_2PLAY ? pIdx : 0;
    clsMap& map = maps_[static_cast<size_t>(p)];
    const bool over = playMode_ != PLAYMODE_DEMO && paintedWell_ == pIdx && sp_->BackLastDraw() == paintedAt_;
    if (over) {
        map.PaintMapChanges(clsCount);
    } else {
        sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, well.FieldX, well.FieldY, well.FieldW, well.FieldH);
        map.PaintMap(clsCount);
    }
    paintedWell_ = pIdx;
    if (playMode_ == PLAYMODE_DEMO) {
        // Shown six counts out of eight once the demo has run a while, so that it blinks.
        if (clsCount > 40 && clsCount % 8 >= 2)
            sp_->PaintStringEX(kWhite, G_Basic::Tr("Push key to play the falKRIM !!"), 140, 440, 16);
        sp_->Flip();
        return;
    }
    const PlayerField& pf = players_[static_cast<size_t>(p)];
    const SideShown side = SideOf(playMode_, *score_, lineGoal_, p, pf.NextType);
    if (!over || side != paintedSide_) {
        sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, pf.NextX, pf.NextY, pf.NextW, pf.NextH);
        sp_->PaintTexture(clsSP::TEXTURE_NEXT, pf.NextX + 15, pf.NextY + 8);
        // The I and O pieces start 8 pixels further left than the others.
        const int32_t nextLeft =
            pf.NextType == clsMap::TYPE_I || pf.NextType == clsMap::TYPE_O ? pf.NextX + 8 : pf.NextX + 16;
        map.PaintBlock(nextLeft, pf.NextY + 48, pf.NextType, 0);
        sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, pf.PanelX, pf.PanelY, pf.PanelW, pf.PanelH);
        if (playMode_ == PLAYMODE_2PLAY)
            PaintBattlePanel(*sp_, side, lineGoal_, pf.PanelX, pf.PanelY);
        else if (playMode_ == PLAYMODE_TYPEB)
            PaintMissionPanel(*sp_, side, pf.PanelX, pf.PanelY);
        else
            PaintEndlessPanel(*sp_, side, pf.PanelX, pf.PanelY);
        paintedSide_ = side;
    }
    paintedAt_ = sp_->BackLastDraw();
    sp_->Flip();
}

void clsField::PaintReplayMark() {
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 8, 8, 84, 26);
    sp_->PaintStringEX(kOrange, ReplayTexts::kMark, 16, 12, 16);
}

void clsField::PaintPause(bool isPrintString) {
    sp_->PaintWall();
    if (isPrintString) {
        sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 240, 220, 160, 40);
        sp_->PaintString(clsSP::BOXTYPE_ENABLE, "PAUSE", 283, 227, 20);
    }
    sp_->Flip();
}

// The winner's mark lit as a chosen option, the loser's dim as one left aside.
void clsField::PaintBattleEnd(int32_t winner) {
    PaintField(0, 0);
    PaintField(1, 0);
    for (int32_t p = 0; p < 2; ++p) {
        const PlayerField& well = players_[static_cast<size_t>(p)];
        const bool won = p == winner;
        const int32_t type = won ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE;
        const int32_t x = well.FieldX + (well.FieldW - kMarkW) / 2;
        const int32_t y = well.FieldY + (well.FieldH - kMarkH) / 3;
        sp_->PaintBoxArea(type, x, y, kMarkW, kMarkH);
        const std::string word = won ? G_Basic::Tr("WIN") : G_Basic::Tr("LOSE");
        sp_->PaintString(type, word, x + (kMarkW - sp_->TextWidth(word, 20)) / 2, y + 7, 20);
    }
    sp_->Flip();
}
