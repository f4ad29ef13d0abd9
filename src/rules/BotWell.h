// BotWell: a well as rows of bits, for the computer player's planning.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class clsMap;
struct PlayerField;

// Row r of the bits is grid row r + 1 and bit c is grid column c + 1, so a piece stands at the
// same box position (x, y) and turn here as in the grid. Rows above the well's height are kept
// (a piece may stick into them) but never cleared; anything past the grid's top row is blocked,
// as it is for the grid's own moves.
class BotWell {
  public:
    static constexpr int32_t ROWS = 30;
    static constexpr int32_t MAX_WIDTH = 30;

    // A piece's turn as masks of its four box rows (bit c: box column c), with the bounds the
    // moves and the features need.
    struct Shape {
        std::array<uint32_t, 4> mask{};
        int32_t minC = 4;
        int32_t maxC = -1;
        int32_t top = 4;
        int32_t bottom = -1;
    };
    // The rules' own shape table, type 0..6 and turn 0..3.
    static const Shape& ShapeOf(int32_t type, int32_t turn);
    // Turns of a type that give different cells at the same box position (S, Z and I repeat
    // every two turns, O every turn).
    static int32_t DistinctTurns(int32_t type);

    BotWell() = default;
    BotWell(int32_t width, int32_t height);
    // The grid's blocks, without the cells of the player's falling piece, which the grid holds
    // like any block. Marked blocks count as blocks.
    static BotWell FromMap(const clsMap& map, const PlayerField& piece);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t Row(int32_t r) const { return rows_[static_cast<size_t>(r)]; }
    void SetRow(int32_t r, uint32_t bits) { rows_[static_cast<size_t>(r)] = bits; }
    uint32_t Full() const { return full_; }

    bool Fits(const Shape& s, int32_t x, int32_t y) const;
    // The lowest y the piece reaches falling straight down from (x, y), where it fits.
    int32_t DropY(const Shape& s, int32_t x, int32_t y) const;
    // Writes the piece and clears the full rows of the well's height. Returns the rows cleared;
    // eroded gets how many of the piece's own cells went with them.
    int32_t Place(const Shape& s, int32_t x, int32_t y, int32_t& eroded);
    // Rising rows from below, every one open only in holeColumn (1..width), as the rules push them.
    void Lift(int32_t rows, int32_t holeColumn);
    // One past the highest row holding a block (0 for an empty well).
    int32_t Top() const;

  private:
    static uint32_t Shifted(uint32_t mask, int32_t x) { return x >= 1 ? mask << (x - 1) : mask >> (1 - x); }

    int32_t width_ = 0;
    int32_t height_ = 0;
    uint32_t full_ = 0;
    std::array<uint32_t, ROWS> rows_{};
};
