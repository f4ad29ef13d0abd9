// GameSetup: the choices one game is played with.
#pragma once

#include <array>
#include <cstdint>

// What the setup screens chose, taken once as the game starts. Per player (the battle has two)
// the level and the hazard; the other values are shared.
struct GameSetup {
    static constexpr int32_t GAME_TYPE_A = 1;
    static constexpr int32_t GAME_TYPE_B = 2;
    static constexpr int32_t GAME_2P = 3;

    int32_t GameType = GAME_TYPE_A;
    // The A-Style mode choice 0..4; anything else plays Normal.
    int32_t Mode = 0;
    std::array<int32_t, 2> Level{};
    std::array<int32_t, 2> Hazard{};
    // The battle's line target 0..3 (3: no goal).
    int32_t Line = 0;
    // The music choice; 0 plays none.
    int32_t Music = 0;
    // Milliseconds before a newly held move or turn first repeats; below its usual pace (0) it
    // repeats at that pace from the first.
    int32_t RepeatDelay = 0;
};
