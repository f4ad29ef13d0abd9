// Painting of a well: its cells, the clearing animation of marked rows, and a piece preview.
#include "render/clsSP.h"
#include "rules/clsMap.h"

void clsMap::PaintMap(int32_t clsCount) {
    PaintCells(clsCount, false);
}

void clsMap::PaintMapChanges(int32_t clsCount) {
    PaintCells(clsCount, true);
}

// A marked row blinks for steps 0..10 (shown on even steps), then loses one column on each side
// of its middle per step until it is gone at step 10 + FWidth / 2. Only the colour bits choose
// the texture, so a marked block keeps its colour; an empty cell draws nothing and shows the
// well's dark fill, which a cell that no longer shows a block gets back when only changes are
// painted.
void clsMap::PaintCells(int32_t clsCount, bool changesOnly) {
    const int32_t half = fWidth_ / 2;
    const int32_t gap = clsCount - 10;
    for (int32_t row = 1; row <= fHeight_; ++row) {
        int32_t leftEnd = fWidth_, rightStart = fWidth_ + 1;
        if ((Grid(1, row) & CELL_MARK) != 0) {
            if (clsCount <= 10) {
                leftEnd = clsCount % 2 == 0 ? fWidth_ : 0;
            } else if (half - gap <= 0) {
                leftEnd = 0;
            } else {
                leftEnd = half - gap;
                rightStart = half + 1 + gap;
            }
        }
        for (int32_t col = 1; col <= fWidth_; ++col) {
            const bool visible = col <= leftEnd || col >= rightStart;
            const auto texture = static_cast<uint8_t>(visible ? Grid(col, row) % 16 : CELL_EMPTY);
            uint8_t& shown = shown_[static_cast<size_t>(Index(col, row))];
            if (changesOnly && shown == texture) continue;
            shown = texture;
            const int32_t x = col - 1, y = fHeight_ - row;
            if (texture != CELL_EMPTY)
                sp_->PaintPiece(texture, px_, py_, x, y);
            else if (changesOnly)
                sp_->PaintBoxInside(clsSP::BOXTYPE_DISABLE, px_ + 16 * x, py_ + 16 * y, 16, 16);
        }
    }
}

void clsMap::PaintBlock(int32_t px, int32_t py, int32_t mType, int32_t mTurn) {
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            if (Shapes(mType, mTurn, r, c) == 1) sp_->PaintPiece(mType + 1, px, py, c, r);
}
