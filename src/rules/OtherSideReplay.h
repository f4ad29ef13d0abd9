// OtherSideReplay: the other computer's side of a network battle, played back from its tape.
#pragma once

#include <cstdint>
#include <string>

#include "base/WellPicture.h"
#include "rules/Opponent.h"
#include "rules/RemoteWell.h"
#include "score/OtherSideTape.h"

class clsField;
class clsScore;

// Stands where the network's opponent stood for well 0 and for the shown well 1, answering the
// play loop as the tape says the other side did and showing its pictures as they arrived. How a
// picture shows and how a landing counts are the network opponent's too, so both show alike.
class OtherSideReplay : public Opponent, public RemoteWell {
  public:
    OtherSideReplay(std::string tape, clsField& field, clsScore& score);

    void SendRows(int32_t lines) override { CountSent(score_, lines); }
    int32_t TakeRows() override { return Answer(OtherSideTape::Ask::TakeRows); }
    bool ReportGoal() override { return Answer(OtherSideTape::Ask::ReportGoal) != 0; }
    bool ReportTopOut() override { return Answer(OtherSideTape::Ask::ReportTopOut) != 0; }

    bool Refresh(int32_t) override { return Answer(OtherSideTape::Ask::Refresh) != 0; }
    Decision Decided() override { return static_cast<Decision>(Answer(OtherSideTape::Ask::Decided)); }
    void KeepInTouch(int32_t) override {}
    // Nothing arrives: the replay's own passes say when the loop looks again.
    int32_t NextDue(int32_t now) override { return now + kIdleMs; }

    // Every answer of the tape given, each to the question it was noted for.
    bool Spent() const { return tape_.Spent(); }

    // Well 1 as the picture shows it; its tally follows the other side's lines.
    static void Show(const WellPicture& picture, clsField& field, clsScore& score);
    // A landing of well 0 clearing lines rows, in the battle's tally.
    static void CountSent(clsScore& score, int32_t lines);

  private:
    static constexpr int32_t kIdleMs = 1000;
    int32_t Answer(OtherSideTape::Ask ask);

    OtherSideTape::Reader tape_;
    clsField& field_;
    clsScore& score_;
};
