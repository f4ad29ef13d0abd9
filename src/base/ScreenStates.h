// ScreenStates: the values of the screen state that G_Basic holds.
#pragma once

#include <cstdint>

// The state machine's screens; the player controller dispatches on them and the play loop moves
// from the game's start to its end.
struct ScreenStates {
    static constexpr int32_t STATE_STARTUP = 0;
    static constexpr int32_t STATE_DEMO = 1;
    static constexpr int32_t STATE_TITLE = 3;
    static constexpr int32_t STATE_GAME_START = 4;
    static constexpr int32_t STATE_GAME_RUN = 5;
    static constexpr int32_t STATE_GAME_END = 6;
    static constexpr int32_t STATE_TALLY = 7;
    static constexpr int32_t STATE_RESULT = 8;
    static constexpr int32_t STATE_SETUP_A = 9;
    static constexpr int32_t STATE_SETUP_B = 10;
    static constexpr int32_t STATE_SETUP_2P = 11;
    // The network battle: hosting, the join screen, connecting, and its own setup screen.
    static constexpr int32_t STATE_NET_HOST = 12;
    static constexpr int32_t STATE_NET_JOIN = 13;
    static constexpr int32_t STATE_NET_CONNECT = 14;
    static constexpr int32_t STATE_NET_SETUP = 15;
    static constexpr int32_t STATE_KEYCONFIG = 99;
};
