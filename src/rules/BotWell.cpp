// BotWell: the bit rows, the shape masks and the moves the planner tries.
#include "rules/BotWell.h"

#include <algorithm>
#include <bit>

#include "rules/PlayerField.h"
#include "rules/clsMap.h"

namespace {

using ShapeTable = std::array<std::array<BotWell::Shape, 4>, clsMap::TYPES>;

// Each turn's bounds start past the box (minC 4, maxC -1, top 4, bottom -1) and close in on every
// filled cell, so a turn with no cells keeps those empty bounds.
ShapeTable MakeShapes() {
    const clsMap map;
    ShapeTable table{};
    for (int32_t t = 0; t < clsMap::TYPES; ++t)
        for (int32_t turn = 0; turn < 4; ++turn) {
            BotWell::Shape& s = table[static_cast<size_t>(t)][static_cast<size_t>(turn)];
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c) {
                    if (map.Shapes(t, turn, r, c) == 0) continue;
                    s.mask[static_cast<size_t>(r)] |= 1u << c;
                    s.minC = std::min(s.minC, c);
                    s.maxC = std::max(s.maxC, c);
                    s.top = std::min(s.top, r);
                    s.bottom = std::max(s.bottom, r);
                }
        }
    return table;
}

} // namespace

const BotWell::Shape& BotWell::ShapeOf(int32_t type, int32_t turn) {
    static const ShapeTable table = MakeShapes();
    // turn & 3 wraps any turn count into 0..3, so turn 5 reads turn 1.
    return table[static_cast<size_t>(type)][static_cast<size_t>(turn & 3)];
}

int32_t BotWell::DistinctTurns(int32_t type) {
    if (type == clsMap::TYPE_O) return 1;
    if (type == clsMap::TYPE_S || type == clsMap::TYPE_Z || type == clsMap::TYPE_I) return 2;
    return 4;
}

BotWell::BotWell(int32_t width, int32_t height)
    : width_(width), height_(height), full_(width >= 32 ? ~0u : (1u << width) - 1) {}

BotWell BotWell::FromMap(const clsMap& map, const PlayerField& piece) {
    BotWell well(std::min(map.FWidth(), MAX_WIDTH), std::min(map.FHeight(), ROWS));
    for (int32_t r = 0; r < ROWS; ++r) {
        uint32_t bits = 0;
        for (int32_t c = 0; c < well.width_; ++c)
            if (map.Grid(c + 1, r + 1) > 0) bits |= 1u << c;
        well.rows_[static_cast<size_t>(r)] = bits;
    }
    const Shape& s = ShapeOf(piece.PieceType, piece.PieceTurn);
    for (int32_t r = s.top; r <= s.bottom; ++r) {
        // Box row r lands on bit row y - r - 1, so lower box rows sit lower in the well: y 20, r 0
        // gives row 19.
        const int32_t row = piece.PieceY - r - 1;
        if (row >= 0 && row < ROWS)
            well.rows_[static_cast<size_t>(row)] &= ~Shifted(s.mask[static_cast<size_t>(r)], piece.PieceX);
    }
    return well;
}

bool BotWell::Fits(const Shape& s, int32_t x, int32_t y) const {
    // The piece's filled columns must stay within grid columns 1..width.
    if (x + s.minC < 1 || x + s.maxC > width_) return false;
    for (int32_t r = s.top; r <= s.bottom; ++r) {
        const int32_t row = y - r - 1;
        // A box row outside the kept rows never fits, which blocks anything past the top.
        if (row < 0 || row >= ROWS) return false;
        if ((rows_[static_cast<size_t>(row)] & Shifted(s.mask[static_cast<size_t>(r)], x)) != 0) return false;
    }
    return true;
}

int32_t BotWell::DropY(const Shape& s, int32_t x, int32_t y) const {
    // The start must fit: y is returned unchecked when one row lower does not fit.
    while (Fits(s, x, y - 1))
        --y;
    return y;
}

int32_t BotWell::Place(const Shape& s, int32_t x, int32_t y, int32_t& eroded) {
    int32_t lines = 0;
    eroded = 0;
    // Writing from the bottom box row up lets a clear pull the rest down; subtracting lines keeps
    // each later box row on its moved target row.
    for (int32_t r = s.bottom; r >= s.top; --r) {
        const int32_t row = y - r - 1 - lines;
        uint32_t& bits = rows_[static_cast<size_t>(row)];
        bits |= Shifted(s.mask[static_cast<size_t>(r)], x);
        // Rows at or above the well's height fill but never clear.
        if (bits != full_ || row >= height_) continue;
        // The rows above come down one; the box rows still to write move down with them.
        std::copy(rows_.begin() + row + 1, rows_.end(), rows_.begin() + row);
        rows_.back() = 0;
        eroded += std::popcount(s.mask[static_cast<size_t>(r)]);
        ++lines;
    }
    // Two rows cleared holding three of the piece's cells give eroded 6.
    eroded *= lines;
    return lines;
}

void BotWell::Lift(int32_t rows, int32_t holeColumn) {
    rows = std::min(rows, height_);
    if (rows <= 0) return;
    // Rows within the height move up by rows; those pushed past the height are lost.
    std::copy_backward(rows_.begin(), rows_.begin() + (height_ - rows), rows_.begin() + height_);
    // holeColumn counts from 1, so column 3 clears bit 2.
    const uint32_t risen = full_ & ~(1u << (holeColumn - 1));
    std::fill(rows_.begin(), rows_.begin() + rows, risen);
}

int32_t BotWell::Top() const {
    for (int32_t r = ROWS; r > 0; --r)
        if (rows_[static_cast<size_t>(r - 1)] != 0) return r;
    return 0;
}
