// PlayerClock: one player's deadlines and line-clear flash state in the play loop.
#pragma once

#include <cstdint>

// Times are values of the millisecond clock, compared as signed 32-bit numbers.
struct PlayerClock {
    // Milliseconds per gravity row at the player's level.
    int32_t FallMs = 0;
    // Keys are read again after InputAt; the next gravity step falls due after FallAt.
    int32_t InputAt = 0;
    int32_t FallAt = 0;
    // Step of the line-clear flash (0: no rows being cleared) and when the next step is due.
    int32_t ClearStep = 0;
    int32_t StepAt = 0;
    // Rows marked by the last landing.
    int32_t ClearLines = 0;
    // The landing has been dealt with; FinishLanding is due.
    bool ClearDone = false;
    // Pause requested; only the first player's record is read, whoever asked.
    bool Paused = false;
    // The move and the turn acted on at the last key read whose keys are still held (0: none),
    // so that only a newly held one waits out the repeat delay.
    int32_t HeldMove = 0;
    int32_t HeldTurn = 0;
};
