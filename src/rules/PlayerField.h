// PlayerField: one player's well layout on screen and the state of that player's falling piece.
#pragma once

#include <cstdint>

// Positions and sizes are pixels in the 640 x 480 frame; the piece fields are grid values.
struct PlayerField {
    // The well's playing area, 16 pixels per cell.
    int32_t FieldX = 0;
    int32_t FieldY = 0;
    int32_t FieldW = 0;
    int32_t FieldH = 0;
    // The NEXT box and the status panel below it.
    int32_t NextX = 0;
    int32_t NextY = 0;
    int32_t NextW = 0;
    int32_t NextH = 0;
    int32_t PanelX = 0;
    int32_t PanelY = 0;
    int32_t PanelW = 0;
    int32_t PanelH = 0;
    // The falling piece: type 0..6, turn 0..3 and its shape box's top-left grid cell.
    int32_t PieceType = 0;
    int32_t PieceTurn = 0;
    int32_t PieceX = 0;
    int32_t PieceY = 0;
    int32_t NextType = 0;
    // Index in the piece sequence of the falling piece.
    int32_t SeqPos = 0;
    // Entry column and height in cells of this well.
    int32_t SpawnX = 0;
    int32_t Rows = 0;

    bool operator==(const PlayerField&) const = default;
};
