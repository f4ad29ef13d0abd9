// DemoLetters: the attract demo's picture, the word falKRIM over its base, and the finale's path.
#pragma once

#include <array>
#include <cstdint>

// Shared by the tool that lays the demo's pieces out and by the tests that play the demo, so
// that the picture the tool was given is the picture the tests expect.
namespace DemoLetters {

constexpr int32_t WIDTH = 40;
constexpr int32_t BASE_TOP = 4;
constexpr int32_t GAP_COLUMN = 20;
constexpr int32_t TOP_ROW = 28;

// Rows TOP_ROW down to BASE_TOP + 1, columns 1..WIDTH; '#' is a block of the word.
// clang-format off
constexpr std::array<const char*, TOP_ROW - BASE_TOP> Rows = {
    "........................................",
    "........................................",
    "........................................",
    "........................................",
    "........................................",
    "........................................",
    "........................................",
    "........................................",
    "..####......##......##.#.####.##.##...#.",
    ".#####......##......##.#.##.#.##.###.###",
    ".##..#......##......##.#.##.#.##.#######",
    ".##.........##......##.#.##.#.##.##...##",
    ".##.........##......####.##.#.##.##...##",
    ".##.........##......####.####.##.##...##",
    ".##...####..##......###..###..##.##...##",
    "#####.#####.##......###..###..##.##...##",
    "#####....##.##......###..####.##.##...##",
    ".##......##.##......###..####.##.##...##",
    ".##...#####.##......####.##.#.##.##...##",
    ".##...#####.##......####.##.#.##.##...##",
    ".##...##.##.##......##.#.##.#.##.##...##",
    ".##...##.##.##......##.#.##.#.##.##...##",
    ".##...#####.####....##.#.##.#.##.##...##",
    ".##....####.####....##.#.##.#.##.##...##",
};
// clang-format on

// True where the finished picture holds a block: the base (rows 1..BASE_TOP but for the gap
// column) and the letters above it.
constexpr bool Filled(int32_t col, int32_t row) {
    if (col < 1 || col > WIDTH || row < 1 || row > TOP_ROW) return false;
    if (row <= BASE_TOP) return col != GAP_COLUMN;
    return Rows[static_cast<size_t>(TOP_ROW - row)][col - 1] == '#';
}

// True on the path the finale's I piece sweeps: flat in columns 14..17 from row 29 down to row
// 23, upright down the staircase from column 15 to column 20, then down column 20 to the floor.
constexpr bool OnFinalePath(int32_t col, int32_t row) {
    if (col >= 14 && col <= 17 && row >= 23 && row <= 29) return true;
    if (col >= 15 && col <= GAP_COLUMN && row >= 35 - col && row <= 39 - col) return true;
    return col == GAP_COLUMN && row >= 1 && row <= 19;
}

} // namespace DemoLetters
