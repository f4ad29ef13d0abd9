// ComputerKeys: strengths, planning each piece, and the keys along the plan.
#include "rules/ComputerKeys.h"

#include <algorithm>
#include <array>

#include "rules/PlayLoop.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

namespace {

using Key = BotPlanner::Key;

KeySource::Held HeldOf(Key key) {
    KeySource::Held held;
    switch (key) {
    case Key::Left:
        held.Left = true;
        break;
    case Key::Right:
        held.Right = true;
        break;
    case Key::LTurn:
        held.LTurn = true;
        break;
    case Key::RTurn:
        held.RTurn = true;
        break;
    case Key::Down:
        held.Down = true;
        break;
    case Key::Fall:
        held.Fall = true;
        break;
    }
    return held;
}

bool OnPath(const BotPlanner::Piece& planned, const BotPlanner::Piece& at) {
    return planned.type == at.type && planned.turn == at.turn && planned.x == at.x && planned.y >= at.y;
}

} // namespace

int32_t ComputerKeys::ValidStrength(int32_t strength) {
    return strength >= STRENGTH_MIN && strength <= STRENGTH_MAX ? strength : STRENGTH_DEFAULT;
}

ComputerKeys::ComputerKeys(const clsField& field, const clsScore& score, int32_t pIdx, int32_t strength,
                           uint32_t seed)
    : field_(field), score_(score), pIdx_(pIdx), strength_(ValidStrength(strength)), random_(seed | 1u) {}

ComputerKeys::Manner ComputerKeys::MannerOf(int32_t strength) {
    static constexpr std::array<Manner, STRENGTH_MAX> kManners = {{
        {2000, 1000, 360, false, 50, 14},
        {1400, 700, 290, false, 38, 10},
        {1000, 500, 230, false, 28, 8},
        {700, 350, 185, false, 20, 6},
        {450, 250, 140, false, 14, 5},
        {300, 160, 110, false, 9, 4},
        {180, 100, 0, false, 5, 3},
        {80, 60, 0, true, 2, 2},
        {0, 0, 0, true, 0, 0},
    }};
    return kManners[static_cast<size_t>(ValidStrength(strength) - 1)];
}

void ComputerKeys::Reset() {
    lockAll_ = lockDown_ = lockFall_ = false;
    seq_ = -1;
    path_.clear();
    step_ = 0;
    nextChange_ = INT32_MAX;
}

uint32_t ComputerKeys::Random() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
}

int32_t ComputerKeys::FallMs() const {
    const bool battle = field_.PlayMode() == clsField::PLAYMODE_2PLAY;
    return PlayLoop::FallInterval(score_.ScoreLV(battle ? pIdx_ + 1 : 0));
}

int32_t ComputerKeys::NextChange(int32_t now) {
    return std::max(nextChange_, now + 1);
}

KeySource::Held ComputerKeys::Wait(int32_t until) {
    nextChange_ = until;
    // Nothing held is every key released, which ends the drop keys' locks.
    lockDown_ = lockFall_ = false;
    return {};
}

void ComputerKeys::Plan(int32_t now) {
    const PlayerField& piece = field_.Players(pIdx_);
    const Manner manner = MannerOf(strength_);
    const bool battle = field_.PlayMode() == clsField::PLAYMODE_2PLAY;
    const BotWell well = BotWell::FromMap(field_.Maps(pIdx_), piece);
    const BotPlanner::Outlook outlook{.nextType = manner.lookAhead ? piece.NextType : -1,
                                      .battle = battle,
                                      .owed = battle ? score_.LineUps2P(pIdx_) : 0,
                                      .holeColumn = field_.Maps(pIdx_).HoleColumn()};
    const auto options = planner_.Consider(
        well, {piece.PieceType, piece.PieceTurn, piece.PieceX, piece.PieceY},
        {.now = now, .fallAt = fallAt_, .fallMs = FallMs(), .keyGap = manner.keyGap}, outlook);
    path_.clear();
    step_ = 0;
    if (options.empty()) return;
    size_t pick = 0;
    if (manner.slipRange > 0 && static_cast<int32_t>(Random() % 100) < manner.slipPercent)
        pick = 1 + Random() % static_cast<uint32_t>(manner.slipRange);
    path_ = planner_.PathTo(options[std::min(pick, options.size() - 1)]);
}

KeySource::Held ComputerKeys::Read(int32_t now) {
    if (lockAll_) return Wait(INT32_MAX);
    const PlayerField& piece = field_.Players(pIdx_);
    const int32_t fallMs = FallMs();
    if (piece.SeqPos != seq_) {
        // The loop reads a new piece's keys first in the pass after it entered, and its first
        // gravity step is due a row's time after the entry.
        const Manner manner = MannerOf(strength_);
        seq_ = piece.SeqPos;
        fallAt_ = now - 1 + fallMs;
        thinkUntil_ = now + manner.think +
                      (manner.thinkSpread > 0
                           ? static_cast<int32_t>(Random() % static_cast<uint32_t>(manner.thinkSpread))
                           : 0);
        keyAt_ = now;
        path_.clear();
        step_ = 0;
    }
    while (fallAt_ + 1 < now)
        fallAt_ += fallMs;
    if (now < std::max(thinkUntil_, keyAt_)) return Wait(std::max(thinkUntil_, keyAt_));

    const BotPlanner::Piece at{piece.PieceType, piece.PieceTurn, piece.PieceX, piece.PieceY};
    // A piece that gravity took lower than planned (a late pass) keeps to the plan's keys; one
    // that stands elsewhere is planned for again from where it is.
    if (step_ >= path_.size() || !OnPath(path_[step_].before, at)) Plan(now);
    // Gravity lands the piece where it stands, or nowhere is left to go.
    if (step_ >= path_.size()) return Wait(INT32_MAX);
    const Key key = path_[step_].key;
    // A locked drop key must be let go before it counts again.
    if ((key == Key::Down && lockDown_) || (key == Key::Fall && lockFall_)) return Wait(now + 1);
    ++step_;
    if (key == Key::Down) fallAt_ = now + fallMs;
    keyAt_ = now + MannerOf(strength_).keyGap;
    nextChange_ = now + 1;
    if (key != Key::Down) lockDown_ = false;
    if (key != Key::Fall) lockFall_ = false;
    return HeldOf(key);
}
