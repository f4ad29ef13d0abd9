// A well laid out by a test: blocks, a piece of the test's choice, and whether the curtain fell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "rules/clsField.h"
#include "rules/clsMap.h"

class WellLayout {
  public:
    explicit WellLayout(clsField& field) : field_(field) {}

    // Replaces the piece that has just entered with one of type, turn and box position of the
    // test's choice (the wells are still empty near the top).
    void Place(int32_t p, int32_t type, int32_t turn, int32_t x, int32_t y) {
        clsMap& map = field_.Maps(p);
        for (int32_t row = map.FHeight() - 3; row <= map.FHeight() + 1; ++row)
            for (int32_t c = 1; c <= map.FWidth(); ++c)
                map.Grid(c, row) = clsMap::CELL_EMPTY;
        PlayerField& piece = field_.Players(p);
        piece.PieceType = type;
        piece.PieceTurn = turn;
        piece.PieceX = x;
        piece.PieceY = y;
        ASSERT_TRUE(map.MovePiece(type, turn, x, y, clsMap::PIECE_APPEAR));
    }
    // An upright I piece over column col, high in the well.
    void PlaceUprightI(int32_t p, int32_t col) { Place(p, 5, 1, col - 1, 20); }
    // Fills rows from..to of a well with blocks, leaving column hole empty (0: none).
    void Fill(int32_t p, int32_t from, int32_t to, int32_t hole) {
        clsMap& map = field_.Maps(p);
        for (int32_t row = from; row <= to; ++row)
            for (int32_t c = 1; c <= map.FWidth(); ++c)
                map.Grid(c, row) = c == hole ? clsMap::CELL_EMPTY : 1;
    }
    // A well whose next drop clears rows 1..rows: full but for column 10, an upright I over it.
    void ReadyToClear(int32_t p, int32_t rows) {
        Fill(p, 1, rows, 10);
        PlaceUprightI(p, 10);
    }
    // Rows 1..20 of a well all dark: the curtain fell on it.
    bool CurtainOn(int32_t p) const {
        const clsMap& map = field_.Maps(p);
        for (int32_t row = 1; row <= 20; ++row)
            for (int32_t c = 1; c <= map.FWidth(); ++c)
                if (map.Grid(c, row) != clsMap::CELL_DARK) return false;
        return true;
    }
    // A well that tops out on the next landing: an O piece resting on 18 rows with a hole.
    void ReadyToTopOut(int32_t p) {
        Place(p, 6, 0, 4, 20);
        Fill(p, 1, 18, 1);
    }

  private:
    clsField& field_;
};
