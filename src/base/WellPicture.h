// WellPicture: a battle well as the other computer shows it, and what such a picture may hold.
#pragma once

#include <array>
#include <cstdint>

// The cells (rows from the floor up), the falling piece (type 0..6, turn 0..3, its shape box's
// top-left grid cell) with the next one, and the panel. The network's messages and the replay's
// record of them both check a picture against these bounds, so that neither takes in a well no
// game could show.
struct WellPicture {
    static constexpr int32_t WIDTH = 10;
    static constexpr int32_t HEIGHT = 20;
    static constexpr int32_t MAX_LINES = 999999;

    std::array<uint8_t, WIDTH * HEIGHT> cells{};
    uint8_t type = 0;
    uint8_t turn = 0;
    int8_t x = 0;
    int8_t y = 0;
    uint8_t next = 0;
    uint8_t level = 0;
    uint8_t hazard = 0;
    int32_t lines = 0;
    bool operator==(const WellPicture&) const = default;

    // The well's own cell codes: empty, blocks 1..7, dark 8, and a full row's cells marked with 16.
    static constexpr bool CellMayExist(uint8_t cell) {
        constexpr uint8_t kDark = 8;
        constexpr uint8_t kMark = 16;
        return cell <= kDark || (cell > kMark && cell <= kMark + kDark);
    }
    // The shape box may hang over the walls and the top by up to three cells.
    static constexpr bool PieceMayExist(uint8_t type, uint8_t turn, int8_t x, int8_t y, uint8_t next) {
        return type < 7 && turn < 4 && next < 7 && x >= -2 && x <= WIDTH && y >= 1 && y <= HEIGHT + 3;
    }
    static constexpr bool PanelMayExist(uint8_t level, uint8_t hazard, int64_t lines) {
        return level <= 9 && hazard <= 5 && lines >= 0 && lines <= MAX_LINES;
    }
};
