// WellBot: a player that knows a battle well only from its picture on the screen.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reads the cells of a 10 by 20 well from its picture (a cell whose pixels are all alike is
// empty: every block is drawn with an edge), finds the falling piece as the four cells joined to
// the topmost filled one, and places it by keys where the stack stays lowest, clearing the most
// rows at once. It turns the piece and looks at each turn rather than knowing the game's turns.
class WellBot {
  public:
    static constexpr int COLUMNS = 10;
    static constexpr int ROWS = 20;
    // Row 0 is the top.
    using Cells = std::array<std::array<bool, COLUMNS>, ROWS>;
    using Shape = std::vector<std::pair<int, int>>; // (row, column)

    // look: the well's picture now. keys: types xdotool key names into the well's window.
    WellBot(std::function<std::vector<unsigned long>()> look, std::function<bool(const std::string&)> keys);

    static Cells Read(const std::vector<unsigned long>& picture);
    // The falling piece in these cells; nothing when the topmost filled cells are not four alone.
    static std::optional<Shape> Piece(const Cells& cells);
    // Full rows, counted from the bottom up, that hold nine blocks and a gap in one same column:
    // the rising rows of a battle at the bottom of a stack that never filled them.
    static int RisingRows(const Cells& cells, int& gapColumn);

    // Places the falling piece (where it clears no row, when asked to clear none, and there is such
    // a place); the number of rows the landing cleared, as the screen showed them gone, or nothing
    // when the piece could not be read or the well after it matches no landing.
    std::optional<int> PlaceOne(bool clearNone = false);

  private:
    // A place for the piece: its shape as it stands there and its leftmost column; what is left
    // after the landing, the rows it cleared, and how good that is.
    struct Plan {
        Shape shape;
        int left = 0;
        double score = 0;
        int cleared = 0;
        Cells after{};
    };
    // Every place this shape, as it stands, can be dropped into over the stack.
    static std::vector<Plan> Landings(const Cells& stack, const Shape& shape);
    // The piece that has just entered, and the stack under it, which is known from then on.
    std::optional<Shape> LookAtPiece(Cells& stack);
    // The four cells these cells hold over the known stack: the falling piece, wherever it is.
    std::optional<Shape> Above(const Cells& cells) const;
    // The falling piece as the well shows it now.
    std::optional<Shape> FallingPiece();
    // Drops the piece, then waits for the next one; false when none came.
    bool Drop(const Shape& piece);

    std::function<std::vector<unsigned long>()> look_;
    std::function<bool(const std::string&)> keys_;
    Cells known_{};
};
