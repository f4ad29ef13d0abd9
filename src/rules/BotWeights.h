// BotWeights: how much each feature of a well counts in the computer player's choice.
#pragma once

#include <array>
#include <cstdint>

// A well is rated by a weighted sum of its features after a piece has landed (higher is better).
// The feature weights were found by tools/search_weights (a cross-entropy search over seeded
// games; CONTRIBUTING.md tells how to run it again); the battle's two are set by hand.
struct BotWeights {
    enum Feature : int32_t {
        LANDING,    // height of the landed piece's middle row
        ERODED,     // rows cleared times the piece's own cells among them
        ROW_TRANS,  // changes between block and space along each row, walls counting as blocks
        COL_TRANS,  // the same up each column, from the floor
        HOLES,      // empty cells with a block somewhere above
        WELLS,      // 1 + 2 + ... + depth over every well one column wide
        HOLE_DEPTH, // blocks standing above the holes
        HOLE_ROWS,  // rows holding at least one hole
        FEATURES
    };
    std::array<double, FEATURES> feature{};
    // In a battle: per row a clear sends while the stack is low, and per row squared that the
    // stack stands above half the well.
    double sent = 0;
    double danger = 0;

    static constexpr BotWeights Searched() {
        return {{-17.08, 6.88, -11.81, -22.88, -10.74, -11.13, -4.21, -25.02}, 8.0, -6.0};
    }
};
