// LocalOpponent: the other well of a battle on this machine.
#pragma once

#include <cstdint>

#include "rules/Opponent.h"

class clsScore;

// Both wells play in one loop and keep their rows in the score's battle tally: a landing sends
// rows by adding them to the other well's debt there, and a well takes its own debt. The loop
// stops running as soon as one report is made, so the other well can never report against it:
// every report stands.
class LocalOpponent : public Opponent {
  public:
    LocalOpponent(clsScore& score, int32_t pIdx) : score_(score), pIdx_(pIdx) {}

    void SendRows(int32_t lines) override;
    int32_t TakeRows() override;
    bool ReportGoal() override { return true; }
    bool ReportTopOut() override { return true; }

  private:
    clsScore& score_;
    int32_t pIdx_;
};
