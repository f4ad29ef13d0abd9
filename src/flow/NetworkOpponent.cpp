// NetworkOpponent: rows, ends and the shown well of a battle across the network.
#include "flow/NetworkOpponent.h"

#include <algorithm>
#include <array>

#include "base/BattleRules.h"
#include "base/G_Basic.h"
#include "rules/OtherSideReplay.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

namespace {

using namespace BattleMessage;

constexpr int32_t kLocal = 0;
constexpr int32_t kRemote = 1;

} // namespace

NetworkOpponent::NetworkOpponent(BattleSession& session, clsField& field, clsScore& score)
    : session_(session), field_(field), score_(score) {}

// The landing counts toward our goal in the tally; what it is worth goes over the network, not to
// the shown well's debt, after the panel that shows the lines which earned it.
void NetworkOpponent::SendRows(int32_t lines) {
    OtherSideReplay::CountSent(score_, lines);
    const int32_t rows = BattleRules::RowsFor(lines);
    if (rows == 0) return;
    ShowOurs(G_Basic::timeGetTime(), true);
    session_.SendRows(rows);
}

// No more rows are owed than a well holds, as in the battle at one keyboard: the rest would lift
// the stack out of the grid.
int32_t NetworkOpponent::TakeRows() {
    return Noted(OtherSideTape::Ask::TakeRows, std::min(session_.TakeRows(), clsScore::kMaxLineUps));
}

bool NetworkOpponent::ReportGoal() {
    return Noted(OtherSideTape::Ask::ReportGoal, AgreeOn(BattleSession::Outcome::Goal) == true) != 0;
}

bool NetworkOpponent::ReportTopOut() {
    return Noted(OtherSideTape::Ask::ReportTopOut, AgreeOn(BattleSession::Outcome::TopOut) == false) != 0;
}

// The session settles an end the other side leaves unanswered within its deadline, and Esc
// leaves the session, so this wait always ends.
std::optional<bool> NetworkOpponent::AgreeOn(BattleSession::Outcome outcome) {
    // The other screen keeps showing our well as it ended, next piece and panel included.
    ShowOurs(G_Basic::timeGetTime(), true);
    session_.EndOurs(outcome);
    while (!session_.Verdict() && session_.State() != BattleSession::Phase::Closed) {
        G_Basic::WaitWake(session_.NextDue(G_Basic::timeGetTime()));
        Follow(G_Basic::timeGetTime());
    }
    return session_.Verdict();
}

int32_t NetworkOpponent::Noted(OtherSideTape::Ask ask, int32_t value) {
    if (tape_) tape_->Note(ask, value);
    return value;
}

bool NetworkOpponent::Refresh(int32_t now) {
    return Noted(OtherSideTape::Ask::Refresh, Follow(now) ? 1 : 0) != 0;
}

bool NetworkOpponent::Follow(int32_t now) {
    session_.Update(now);
    ShowOurs(now);
    const bool changed = session_.TheirWell() != shownWell_ || session_.TheirPiece() != shownPiece_ ||
                         session_.TheirPanel() != shownPanel_;
    if (changed) ShowTheirs();
    return changed;
}

void NetworkOpponent::ShowOurs(int32_t now, bool last) {
    Well well;
    const clsMap& map = field_.Maps(kLocal);
    for (int32_t row = 0; row < WELL_HEIGHT; ++row)
        for (int32_t col = 0; col < WELL_WIDTH; ++col)
            well.cells[static_cast<size_t>(row * WELL_WIDTH + col)] =
                static_cast<uint8_t>(map.Grid(col + 1, row + 1));
    const PlayerField& p = field_.Players(kLocal);
    const Piece piece{static_cast<uint8_t>(p.PieceType), static_cast<uint8_t>(p.PieceTurn),
                      static_cast<int8_t>(p.PieceX), static_cast<int8_t>(p.PieceY),
                      static_cast<uint8_t>(p.NextType)};
    const Panel panel{static_cast<uint8_t>(score_.ScoreLV(kLocal + 1)),
                      static_cast<uint8_t>(score_.ScoreHazard(kLocal + 1)),
                      std::min(score_.LineCls2P(kLocal), MAX_LINES)};
    session_.ShowOurs(well, piece, panel, now, last);
}

void NetworkOpponent::ShowTheirs() {
    shownWell_ = session_.TheirWell();
    shownPiece_ = session_.TheirPiece();
    shownPanel_ = session_.TheirPanel();
    const WellPicture picture{.cells = shownWell_.cells,
                              .type = shownPiece_.type,
                              .turn = shownPiece_.turn,
                              .x = shownPiece_.x,
                              .y = shownPiece_.y,
                              .next = shownPiece_.next,
                              .level = shownPanel_.level,
                              .hazard = shownPanel_.hazard,
                              .lines = shownPanel_.lines};
    if (tape_) tape_->Show(picture);
    OtherSideReplay::Show(picture, field_, score_);
}

// A verdict stands even when the session closed after it (an end the other side left unanswered).
RemoteWell::Decision NetworkOpponent::Decided() {
    Decision decision = Decision::Open;
    if (const auto verdict = session_.Verdict())
        decision = *verdict ? Decision::WeWon : Decision::TheyWon;
    else if (session_.State() == BattleSession::Phase::Closed)
        decision = Decision::Abandoned;
    return static_cast<Decision>(Noted(OtherSideTape::Ask::Decided, static_cast<int32_t>(decision)));
}
