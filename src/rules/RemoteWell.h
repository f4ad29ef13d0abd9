// RemoteWell: a battle well played on another computer, which the play loop shows but never plays.
#pragma once

#include <cstdint>

// The loop reads no keys for such a well, drops nothing in it and lands nothing: on every pass it
// asks the well to bring itself up to date from the other side, and whether the other side has
// decided the battle.
class RemoteWell {
  public:
    enum class Decision { Open, TheyWon, WeWon, Abandoned };

    virtual ~RemoteWell() = default;
    // Brings the shown well, its next piece and its panel up to what the other side last told;
    // true when any of them changed.
    virtual bool Refresh(int32_t now) = 0;
    // How the battle stands from the other side: still open, won by one side, or abandoned
    // because the other side is gone (then nobody wins).
    virtual Decision Decided() = 0;
    // Keeps the other side from taking this one for gone while the end of the battle is shown,
    // without changing the shown well.
    virtual void KeepInTouch(int32_t now) = 0;
    // When Refresh or KeepInTouch must run again at the latest, if nothing wakes the loop before.
    virtual int32_t NextDue(int32_t now) = 0;
};
