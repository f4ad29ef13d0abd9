// DemoScriptTable: the attract demo's pieces in entry order, as tools/make_demo lays them out.
#pragma once

#include <array>
#include <cstdint>

#include "rules/DemoPiece.h"

struct DemoScriptTable {
    static constexpr int32_t COUNT = 120;
    // PieceType, PieceTurn and PieceX of each piece; the other fields keep their defaults.
    static const std::array<DemoPiece, COUNT> Pieces;
};
