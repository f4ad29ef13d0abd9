// BattleRules: what a battle's line goals and cleared rows are worth, shared by both kinds of battle.
#pragma once

#include <array>
#include <cstdint>

// The play loop, the tally and the network session's checks of the other side all read the same
// table, so that what a peer may claim is what a well here could have earned.
struct BattleRules {
    // The line goal for the goal choice 0..3; 0 is no goal.
    static constexpr std::array<int32_t, 4> GOAL_LINES = {25, 50, 75, 0};
    // Rising rows sent for 0 to 4 rows cleared at once.
    static constexpr std::array<int32_t, 5> ROWS_SENT = {0, 0, 1, 2, 4};

    // The rows one landing clearing lines rows sends (0 for a count no landing clears).
    static constexpr int32_t RowsFor(int32_t lines) {
        return lines >= 0 && lines < static_cast<int32_t>(ROWS_SENT.size())
                   ? ROWS_SENT[static_cast<size_t>(lines)]
                   : 0;
    }
    // The most rows any run of landings clearing lines rows in all can send.
    static constexpr int64_t MostRowsFor(int64_t lines) {
        return lines <= 0 ? 0 : lines / 4 * 4 + RowsFor(static_cast<int32_t>(lines % 4));
    }
    static constexpr int32_t GoalLines(int32_t goal) { return GOAL_LINES[static_cast<size_t>(goal & 3)]; }
};
