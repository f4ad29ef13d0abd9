// NetworkOpponent: the other side of a battle played on another computer, through its session.
#pragma once

#include <cstdint>

#include "net/BattleSession.h"
#include "rules/Opponent.h"
#include "rules/RemoteWell.h"
#include "score/OtherSideTape.h"

class clsField;
class clsScore;

// Well 0 is played here; well 1 shows the other computer's well. As the opponent of well 0 it
// sends what each landing is worth and hands over the rows that arrived; as well 1 it keeps the
// shown well, next piece and panel up to date from the session. Ends are agreed through the
// session: a report waits, at most until the session gives up on a silent peer, for both sides'
// ends to be known, and stands only when the agreed winner is the one it names. Given a tape, it
// notes there every answer it gives the play loop and every picture of well 1 it shows, so that
// the battle's replay can show both wells.
class NetworkOpponent : public Opponent, public RemoteWell {
  public:
    NetworkOpponent(BattleSession& session, clsField& field, clsScore& score);
    // The tape of the game under way (not owned).
    void TapeTo(OtherSideTape::Writer& tape) { tape_ = &tape; }

    void SendRows(int32_t lines) override;
    int32_t TakeRows() override;
    bool ReportGoal() override;
    bool ReportTopOut() override;

    bool Refresh(int32_t now) override;
    Decision Decided() override;
    void KeepInTouch(int32_t now) override { session_.Update(now); }
    int32_t NextDue(int32_t now) override { return session_.NextDue(now); }

  private:
    // Sends our end and waits for the verdict; true when it says we won.
    std::optional<bool> AgreeOn(BattleSession::Outcome outcome);
    // Refresh, untaped: also what the wait for an end runs.
    bool Follow(int32_t now);
    // Notes an answer on the tape, if any, and gives it.
    int32_t Noted(OtherSideTape::Ask ask, int32_t value);
    void ShowOurs(int32_t now, bool last = false);
    void ShowTheirs();

    BattleSession& session_;
    clsField& field_;
    clsScore& score_;
    OtherSideTape::Writer* tape_ = nullptr;
    // What well 1 shows, to tell when it changes.
    BattleMessage::Well shownWell_;
    BattleMessage::Piece shownPiece_;
    BattleMessage::Panel shownPanel_;
};
