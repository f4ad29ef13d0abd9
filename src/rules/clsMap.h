// clsMap: the well of one player: its grid of cells, the piece shapes, movement and row operations.
#pragma once

#include <array>
#include <cstdint>

class clsSP;

// Row 0 is the floor and rows count upward; column 0 and column FWidth + 1 are walls. The falling
// piece lives in the grid like any landed block: the field remembers where it is, the grid does
// not. Call EraseMap before anything else.
class clsMap {
  public:
    // Values of the arrows argument of MovePiece.
    static constexpr int32_t MOVE_LEFT = 8001;
    static constexpr int32_t MOVE_RIGHT = 8003;
    static constexpr int32_t MOVE_DOWN = 2001;
    static constexpr int32_t TURN_LEFT = 4001;
    static constexpr int32_t TURN_RIGHT = 4003;
    static constexpr int32_t PIECE_APPEAR = 1001;

    // Piece types, the row index of the shape table.
    static constexpr int32_t TYPE_L = 0;
    static constexpr int32_t TYPE_J = 1;
    static constexpr int32_t TYPE_T = 2;
    static constexpr int32_t TYPE_S = 3;
    static constexpr int32_t TYPE_Z = 4;
    static constexpr int32_t TYPE_I = 5;
    static constexpr int32_t TYPE_O = 6;
    static constexpr int32_t TYPES = 7;

    // Cell codes; 1..7 are blocks of piece type 0..6. A marked cell is a block plus CELL_MARK,
    // and its low four bits stay its colour.
    static constexpr int32_t CELL_EMPTY = 0;
    static constexpr int32_t CELL_DARK = 8;
    static constexpr int32_t CELL_MARK = 16;
    static constexpr int32_t CELL_WALL = 128;

    static constexpr int32_t GRID_COLUMNS = 43;
    static constexpr int32_t GRID_ROWS = 31;
    static constexpr int32_t MAX_WIDTH = 40;
    static constexpr int32_t MAX_HEIGHT = 30;

    struct Position {
        int32_t x;
        int32_t y;
        bool operator==(const Position&) const = default;
    };

    // A piece's box position and turn.
    struct Placement {
        int32_t x;
        int32_t y;
        int32_t turn;
    };
    // Where a movement code takes a piece (PIECE_APPEAR leaves it where it is); false for a value
    // that is no movement code.
    static bool Moved(int32_t arrows, Placement& at);

    clsMap();

    // The grid, addressed (column, row). Writable so that a caller can lay out a well directly.
    int32_t Grid(int32_t col, int32_t row) const { return grid_[Index(col, row)]; }
    int32_t& Grid(int32_t col, int32_t row) { return grid_[Index(col, row)]; }
    // 1 where the 4 x 4 box of type 0..6, turn 0..3 is occupied; row 0 is the top of the piece.
    int32_t Shapes(int32_t mType, int32_t mTurn, int32_t row, int32_t col) const;
    int32_t FWidth() const { return fWidth_; }
    int32_t FHeight() const { return fHeight_; }
    int32_t HoleColumn() const { return holeColumn_; }
    // Screen position of the playing area's top-left corner, for painting.
    int32_t px() const { return px_; }
    int32_t py() const { return py_; }

    // The sprite painter, shared and not owned.
    void ClassSP(clsSP* sp) { sp_ = sp; }
    clsSP* ClassSP() const { return sp_; }

    // Where a new piece enters: the entry column of a well, and the box position of a piece of
    // type mType in turn 0 so that its top row is the top line of the well.
    static int32_t SpawnX(int32_t width) { return (width - 4) / 2 + 1; }
    static Position EntryPosition(int32_t mType, int32_t spawnX, int32_t height);

    // Empties the whole grid, builds walls and floor for the new size and draws HoleColumn.
    void EraseMap(int32_t px, int32_t py, int32_t FWidth, int32_t FHeight);
    // Places, moves or turns the piece standing at (xIdx, yIdx); false when refused (the piece
    // stays) or, for PIECE_APPEAR, when the entry place was not free (the piece is written anyway).
    bool MovePiece(int32_t mType, int32_t mTurn, int32_t xIdx, int32_t yIdx, int32_t arrows);

    // Row operations: mark the full rows and count them, remove the marked rows (letting window
    // messages in at each row), push clsNum dark rising rows in from below, fill one row dark,
    // scatter hazard blocks over the bottom 2 x hz rows.
    int32_t LineCheck();
    void LineClear();
    void LineLift(int32_t clsNum);
    void LineFill(int32_t fillNum);
    void SetHazard(int32_t hz);

    // Painting through the painter (src/render/clsMap_paint.cpp): the cells, rows being cleared
    // blinking and then vanishing from the middle at step clsCount; and a piece of type 0..6, turn
    // 0..3 with its shape box's corner at the screen point (px, py). Neither flips.
    void PaintMap(int32_t clsCount);
    // PaintMap over the cells as the last paint of this well left them, in a well box that nothing
    // else has drawn on since: only the cells that now show otherwise are drawn.
    void PaintMapChanges(int32_t clsCount);
    void PaintBlock(int32_t px, int32_t py, int32_t mType, int32_t mTurn);

  private:
    void PaintCells(int32_t clsCount, bool changesOnly);
    static int32_t Index(int32_t col, int32_t row);
    // Writes code into every occupied cell of the shape at (x, y).
    void WriteShape(int32_t mType, int32_t mTurn, int32_t x, int32_t y, int32_t code);
    // True when every occupied cell of the shape at (x, y) lies in the grid and is empty.
    bool ShapeFits(int32_t mType, int32_t mTurn, int32_t x, int32_t y) const;
    void CopyRow(int32_t from, int32_t to);
    void FillRow(int32_t row, int32_t code);

    std::array<int32_t, GRID_COLUMNS * GRID_ROWS> grid_{};
    std::array<std::array<std::array<std::array<int32_t, 4>, 4>, 4>, TYPES> shapes_{};
    int32_t fWidth_ = 0;
    int32_t fHeight_ = 0;
    int32_t holeColumn_ = 1;
    int32_t px_ = 0;
    int32_t py_ = 0;
    clsSP* sp_ = nullptr;
    // The texture each cell showed when the well was last painted; 0 for the well's dark fill.
    std::array<uint8_t, GRID_COLUMNS * GRID_ROWS> shown_{};
};
