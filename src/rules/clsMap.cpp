// The well's grid, the shape table, piece movement and the row operations.
#include "rules/clsMap.h"

#include <cassert>
#include <utility>

#include "base/G_Basic.h"

namespace {

// Each turn as its four box rows from top to bottom; '#' is an occupied cell. For L, J and T each
// turn is the previous one turned a quarter counter-clockwise about box cell (1, 1); S, Z and I
// have two turns and O one, listed again so every turn has its own entry.
constexpr const char* kShapeRows[7][4][4] = {
    {{"....", "###.", "#...", "...."},
     {".#..", ".#..", ".##.", "...."},
     {"..#.", "###.", "....", "...."},
     {"##..", ".#..", ".#..", "...."}}, // L
    {{"....", "###.", "..#.", "...."},
     {".##.", ".#..", ".#..", "...."},
     {"#...", "###.", "....", "...."},
     {".#..", ".#..", "##..", "...."}}, // J
    {{"....", "###.", ".#..", "...."},
     {".#..", ".##.", ".#..", "...."},
     {".#..", "###.", "....", "...."},
     {".#..", "##..", ".#..", "...."}}, // T
    {{".##.", "##..", "....", "...."},
     {".#..", ".##.", "..#.", "...."},
     {".##.", "##..", "....", "...."},
     {".#..", ".##.", "..#.", "...."}}, // S
    {{"##..", ".##.", "....", "...."},
     {".#..", "##..", "#...", "...."},
     {"##..", ".##.", "....", "...."},
     {".#..", "##..", "#...", "...."}}, // Z
    {{"....", "####", "....", "...."},
     {".#..", ".#..", ".#..", ".#.."},
     {"....", "####", "....", "...."},
     {".#..", ".#..", ".#..", ".#.."}}, // I
    {{".##.", ".##.", "....", "...."},
     {".##.", ".##.", "....", "...."},
     {".##.", ".##.", "....", "...."},
     {".##.", ".##.", "....", "...."}}, // O
};

} // namespace

clsMap::clsMap() {
    for (int32_t t = 0; t < TYPES; ++t)
        for (int32_t turn = 0; turn < 4; ++turn)
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c)
                    shapes_[t][turn][r][c] = kShapeRows[t][turn][r][c] == '#' ? 1 : 0;
}

int32_t clsMap::Index(int32_t col, int32_t row) {
    assert(col >= 0 && col < GRID_COLUMNS && row >= 0 && row < GRID_ROWS);
    return col * GRID_ROWS + row;
}

int32_t clsMap::Shapes(int32_t mType, int32_t mTurn, int32_t row, int32_t col) const {
    return shapes_.at(mType).at(mTurn).at(row).at(col);
}

clsMap::Position clsMap::EntryPosition(int32_t mType, int32_t spawnX, int32_t height) {
    // The top occupied row is always the well's top line; L, J, T and I have an empty top box row.
    if (mType == TYPE_Z) return {spawnX + 1, height};
    if (mType == TYPE_S || mType == TYPE_O) return {spawnX, height};
    return {spawnX, height + 1};
}

void clsMap::EraseMap(int32_t px, int32_t py, int32_t FWidth, int32_t FHeight) {
    assert(FWidth >= 1 && FWidth <= MAX_WIDTH && FHeight >= 1 && FHeight <= MAX_HEIGHT);
    fWidth_ = FWidth;
    px_ = px;
    py_ = py;
    fHeight_ = FHeight;
    grid_.fill(CELL_EMPTY);
    for (int32_t r = 0; r < GRID_ROWS; ++r) {
        Grid(0, r) = CELL_WALL;
        Grid(fWidth_ + 1, r) = CELL_WALL;
    }
    for (int32_t c = 1; c <= fWidth_; ++c)
        Grid(c, 0) = CELL_WALL;
    holeColumn_ = G_Basic::RandomBelow(fWidth_) + 1;
}

void clsMap::WriteShape(int32_t mType, int32_t mTurn, int32_t x, int32_t y, int32_t code) {
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            if (shapes_[mType][mTurn][r][c] != 0) Grid(x + c, y - r) = code;
}

bool clsMap::ShapeFits(int32_t mType, int32_t mTurn, int32_t x, int32_t y) const {
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            if (shapes_[mType][mTurn][r][c] == 0) continue;
            const int32_t col = x + c;
            const int32_t row = y - r;
            // Beyond the grid counts as occupied, so no move can ever carry a cell out of it.
            if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= GRID_ROWS) return false;
            if (Grid(col, row) > 0) return false;
        }
    return true;
}

bool clsMap::Moved(int32_t arrows, Placement& at) {
    switch (arrows) {
    case PIECE_APPEAR:
        return true;
    case MOVE_DOWN:
        --at.y;
        return true;
    case MOVE_LEFT:
        --at.x;
        return true;
    case MOVE_RIGHT:
        ++at.x;
        return true;
    case TURN_LEFT:
        at.turn = (at.turn + 1) % 4;
        return true;
    case TURN_RIGHT:
        at.turn = (at.turn + 3) % 4;
        return true;
    default:
        return false;
    }
}

bool clsMap::MovePiece(int32_t mType, int32_t mTurn, int32_t xIdx, int32_t yIdx, int32_t arrows) {
    Placement to{xIdx, yIdx, mTurn};
    if (!Moved(arrows, to)) return false;
    const int32_t code = mType + 1;
    if (arrows != PIECE_APPEAR) WriteShape(mType, mTurn, xIdx, yIdx, CELL_EMPTY);
    if (!ShapeFits(mType, to.turn, to.x, to.y)) {
        WriteShape(mType, mTurn, xIdx, yIdx, code);
        return false;
    }
    WriteShape(mType, to.turn, to.x, to.y, code);
    return true;
}

void clsMap::CopyRow(int32_t from, int32_t to) {
    for (int32_t c = 1; c <= fWidth_; ++c)
        Grid(c, to) = Grid(c, from);
}

void clsMap::FillRow(int32_t row, int32_t code) {
    for (int32_t c = 1; c <= fWidth_; ++c)
        Grid(c, row) = code;
}

int32_t clsMap::LineCheck() {
    int32_t count = 0;
    for (int32_t i = 1; i <= fHeight_; ++i) {
        int32_t c = 1;
        while (Grid(c, i) != CELL_EMPTY && Grid(c, i) != CELL_WALL)
            ++c;
        if (Grid(c, i) != CELL_WALL) continue;
        for (int32_t k = 1; k <= fWidth_; ++k)
            Grid(k, i) += CELL_MARK;
        ++count;
    }
    return count;
}

void clsMap::LineClear() {
    int32_t i = 1;
    while (i <= fHeight_) {
        // Key presses must not wait for a long clear; the handlers that run here never touch the grid.
        G_Basic::DoEvents();
        if ((Grid(1, i) & CELL_MARK) == 0) {
            ++i;
            continue;
        }
        for (int32_t j = i; j < fHeight_; ++j)
            CopyRow(j + 1, j);
        FillRow(fHeight_, CELL_EMPTY);
    }
}

void clsMap::LineLift(int32_t clsNum) {
    assert(clsNum <= fHeight_);
    for (int32_t i = fHeight_ - clsNum; i >= 1; --i)
        CopyRow(i, i + clsNum);
    for (int32_t i = 1; i <= clsNum; ++i) {
        FillRow(i, CELL_DARK);
        Grid(holeColumn_, i) = CELL_EMPTY;
    }
}

void clsMap::LineFill(int32_t fillNum) {
    FillRow(fillNum, CELL_DARK);
}

void clsMap::SetHazard(int32_t hz) {
    const int32_t n = 2 * hz;
    assert(n <= fWidth_);
    std::array<int32_t, MAX_WIDTH + 1> perm{};
    for (int32_t k = 1; k <= fWidth_; ++k)
        perm[k] = k;
    for (int32_t i = 1; i <= n; ++i) {
        // The column list keeps its order from one row to the next.
        for (int32_t s = 0; s < fWidth_; ++s)
            std::swap(perm[G_Basic::RandomBelow(fWidth_) + 1], perm[i]);
        int32_t m;
        if (i < n - 1)
            m = G_Basic::RandomBelow(fWidth_ - 1);
        else if (i == n - 1)
            m = G_Basic::RandomBelow(3) + fWidth_ - 4;
        else
            m = G_Basic::RandomBelow(2) + fWidth_ - 2;
        for (int32_t k = 1; k <= m; ++k)
            Grid(perm[k], i) = G_Basic::RandomBelow(8) + 1;
    }
}
