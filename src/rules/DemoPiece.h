// DemoPiece: one piece of the attract demo's script, with its place in the fall.
#pragma once

#include <cstdint>

// Type, turn and column are fixed by the script; PieceY and DemoState change as the piece falls.
struct DemoPiece {
    // DemoState values.
    static constexpr int32_t WAITING = 0;
    static constexpr int32_t FALLING = 1;
    static constexpr int32_t AT_REST = 2;

    int32_t PieceType = 0;
    int32_t PieceTurn = 0;
    // Grid column of the shape box and grid row of its top.
    int32_t PieceX = 0;
    int32_t PieceY = 0;
    int32_t DemoState = WAITING;

    bool operator==(const DemoPiece&) const = default;
};
