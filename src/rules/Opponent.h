// Opponent: the other side of one battle well.
#pragma once

#include <cstdint>

// Where a battle well's cleared rows go, where its rising rows come from, and who hears of its
// end. The play loop calls it only in a battle, in this order for each landing of the well:
// SendRows once the landing's rows are cleared (0 rows too), then, while the well is short of its
// line goal, TakeRows, whose rows rise into the well below the stack at once. A well that reaches
// its goal or tops out while the battle runs reports it; the first report that stands decides the
// battle, and the loop ends the game on it.
class Opponent {
  public:
    virtual ~Opponent() = default;

    // One landing of the well is dealt with, clearing lines rows (0 to 4). They count toward the
    // well's line goal in the score's battle tally (clsScore::LineCls2P), and what they are worth
    // goes to the other side.
    virtual void SendRows(int32_t lines) = 0;
    // The rising rows the other side has sent that the well has not yet taken; they are taken.
    virtual int32_t TakeRows() = 0;
    // The well has reached its line goal (won) or topped out (lost). False when the other side
    // had already decided the battle, so the report counts for nothing.
    virtual bool ReportGoal() = 0;
    virtual bool ReportTopOut() = 0;
};
