// PassClock: when the play loop's passes happen.
#pragma once

#include <cstdint>

// The play loop takes the time of every pass, and of the start of play, from here: these are
// all the times the course of a game depends on (a landing's flash and the next piece count
// from the pass's time). Besides the keys and the random seed, a game is thus repeated exactly
// by a clock that gives the same times again.
class PassClock {
  public:
    virtual ~PassClock() = default;

    // The wells are set up: waits the given milliseconds, then the time play starts at.
    virtual int32_t Begin(int32_t wait) = 0;
    // Waits for the next pass, due at the given time (or at a window event before it, letting
    // window events in), and gives its time.
    virtual int32_t NextPass(int32_t due) = 0;
    // A pause has ended; the loop moved every deadline on by its length.
    virtual void Paused(int32_t ms) = 0;
};
