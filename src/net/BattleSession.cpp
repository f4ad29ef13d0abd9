// BattleSession: the phases of a network battle and the rules each message must keep.
#include "net/BattleSession.h"

#include <algorithm>

#include "base/BattleRules.h"
#include "net/BattleCodec.h"

namespace {

using namespace BattleMessage;

// Messages read per update, so that a peer sending without pause cannot hold up a frame; the
// link closes on a flood long before its queue could grow past its bound.
constexpr int kMessagesPerUpdate = 64;

} // namespace

BattleSession::BattleSession(NetLink& link, Role role, int32_t now)
    : link_(link), role_(role), now_(now), heardAt_(now), sentAt_(now), snapshotAt_(now) {}

void BattleSession::Send(const Any& message) {
    if (phase_ == Phase::Closed) return;
    link_.Send(BattleCodec::Encode(message));
    sentAt_ = now_;
}

void BattleSession::Close(Trouble trouble) {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    trouble_ = trouble;
    link_.Close();
}

void BattleSession::Leave() {
    Close(Trouble::Left);
}

void BattleSession::Update(int32_t now) {
    now_ = now;
    if (phase_ == Phase::Closed) return;
    if (link_.State() == NetLink::Status::Connecting) {
        heardAt_ = now;
        return;
    }
    if (!upAt_) upAt_ = now;
    if (!helloSent_) {
        helloSent_ = true;
        Send(BattleCodec::OurHello());
    }
    for (int n = 0; n < kMessagesPerUpdate && phase_ != Phase::Closed; ++n) {
        const auto bytes = link_.Receive();
        if (!bytes) break;
        heardAt_ = now;
        const auto message = BattleCodec::Decode(*bytes);
        if (!message) return Close(Trouble::BrokeRules);
        Handle(*message);
    }
    if (phase_ == Phase::Closed) return;
    if (link_.State() == NetLink::Status::Closed) {
        const NetLink::Reason why = link_.Why();
        return Close(why == NetLink::Reason::Flooded    ? Trouble::Flooded
                     : why == NetLink::Reason::NoAnswer ? Trouble::NoAnswer
                     : why == NetLink::Reason::Lost     ? Trouble::Silent
                                                        : Trouble::PeerLeft);
    }
    // A reliable link holds back every later message while it resends a lost one, which on a
    // lossy line can outlast the limit; a link that watches its peer's answers itself knows better.
    if (!link_.NoticesSilence() && now - heardAt_ > SILENCE_MS) return Close(Trouble::Silent);
    if (Overdue(now)) return;
    if (now - sentAt_ >= ALIVE_MS) Send(Alive{});
}

bool BattleSession::Overdue(int32_t now) {
    if (phase_ == Phase::Greeting && now - *upAt_ > GREET_MS) {
        Close(Trouble::NoAnswer);
        return true;
    }
    if (phase_ == Phase::Ended && !theirEnd_ && now - endedAt_ > AGREE_MS) {
        settledAlone_ = true;
        Close(Trouble::NoEnd);
        return true;
    }
    return false;
}

// Every deadline Update keeps is a time to be woken for: a sleeping loop misses none.
int32_t BattleSession::NextDue(int32_t now) {
    if (phase_ == Phase::Closed) return link_.NextDue(now);
    int32_t wait = std::min(link_.NextDue(now) - now, sentAt_ + ALIVE_MS - now);
    if (!link_.NoticesSilence()) wait = std::min(wait, heardAt_ + SILENCE_MS + 1 - now);
    if (phase_ == Phase::Greeting && upAt_) wait = std::min(wait, *upAt_ + GREET_MS + 1 - now);
    if (phase_ == Phase::Ended && !theirEnd_) wait = std::min(wait, endedAt_ + AGREE_MS + 1 - now);
    const bool heldBack = latestWell_ != ourWell_ || latestPiece_ != ourPiece_ || latestPanel_ != ourPanel_;
    if (phase_ == Phase::Playing && snapshotSent_ && heldBack)
        wait = std::min(wait, snapshotAt_ + SNAPSHOT_MS - now);
    return now + std::max(wait, 1);
}

void BattleSession::Handle(const Any& message) {
    if (!std::visit([this](const auto& m) { return On(m); }, message)) Close(Trouble::BrokeRules);
}

bool BattleSession::On(const Hello& m) {
    if (phase_ != Phase::Greeting) return false;
    theirHello_ = m;
    const Hello ours = BattleCodec::OurHello();
    if (m.protocol != ours.protocol || m.game != ours.game) {
        Close(Trouble::OtherVersion);
        return true;
    }
    phase_ = Phase::Setup;
    if (ourSetupSent_) Send(ourSetup_);
    return true;
}

void BattleSession::SetOurSetup(const Setup& setup) {
    if (ourSetup_.ready || (ourSetupSent_ && setup == ourSetup_)) return;
    ourSetup_ = setup;
    ourSetupSent_ = true;
    if (phase_ != Phase::Setup) return;
    Send(setup);
    Begin();
}

bool BattleSession::On(const Setup& m) {
    // A confirmation is final, and only the setup screen sends choices.
    if (phase_ != Phase::Setup || theirSetup_.ready) return false;
    theirSetup_ = m;
    Begin();
    return true;
}

// The host starts the battle as soon as both sides have confirmed.
void BattleSession::Begin() {
    if (role_ != Role::Host || !ourSetup_.ready || !theirSetup_.ready) return;
    Send(Start{});
    phase_ = Phase::Playing;
    startDue_ = true;
}

bool BattleSession::On(const Start&) {
    if (role_ != Role::Guest || phase_ != Phase::Setup || !ourSetup_.ready || !theirSetup_.ready)
        return false;
    phase_ = Phase::Playing;
    startDue_ = true;
    return true;
}

bool BattleSession::TakeStart() {
    const bool due = startDue_;
    startDue_ = false;
    return due;
}

void BattleSession::ShowOurs(const Well& well, const Piece& piece, const Panel& panel, int32_t now,
                             bool last) {
    if (phase_ != Phase::Playing) return;
    latestWell_ = well;
    latestPiece_ = piece;
    latestPanel_ = panel;
    if (!last && now - snapshotAt_ < SNAPSHOT_MS) return;
    now_ = now;
    SendLatest();
    snapshotAt_ = now;
}

void BattleSession::SendLatest() {
    const bool first = !snapshotSent_;
    if (first || latestWell_ != ourWell_) Send(ourWell_ = latestWell_);
    if (first || latestPiece_ != ourPiece_) Send(ourPiece_ = latestPiece_);
    if (first || latestPanel_ != ourPanel_) Send(ourPanel_ = latestPanel_);
    snapshotSent_ = true;
}

// Pictures of the other well may still come while the end is being agreed.
bool BattleSession::On(const Well& m) {
    theirWell_ = m;
    return phase_ == Phase::Playing || phase_ == Phase::Ended;
}
bool BattleSession::On(const Piece& m) {
    theirPiece_ = m;
    return phase_ == Phase::Playing || phase_ == Phase::Ended;
}
bool BattleSession::On(const Panel& m) {
    if ((phase_ != Phase::Playing && phase_ != Phase::Ended) || !PanelMayFollow(m)) return false;
    rowsEarned_ += BattleRules::MostRowsFor(m.lines - theirPanel_.lines);
    theirPanel_ = m;
    return true;
}

// A battle well keeps the level and hazard it started with, and its cleared lines only grow.
bool BattleSession::PanelMayFollow(const Panel& m) const {
    return m.level == theirSetup_.level && m.hazard == theirSetup_.hazard && m.lines >= theirPanel_.lines;
}

bool BattleSession::GoalReached() const {
    const uint8_t goal = role_ == Role::Host ? ourSetup_.goal : theirSetup_.goal;
    const int32_t lines = BattleRules::GoalLines(goal);
    return lines > 0 && theirPanel_.lines >= lines;
}

void BattleSession::SendRows(int32_t count) {
    if (phase_ != Phase::Playing || (count != 1 && count != 2 && count != 4)) return;
    Send(Rows{++rowsSent_, static_cast<uint8_t>(count)});
}

bool BattleSession::On(const Rows& m) {
    if (phase_ != Phase::Playing && phase_ != Phase::Ended) return false;
    if (m.serial != rowsHeard_ + 1 || m.count > rowsEarned_) return false;
    rowsHeard_ = m.serial;
    rowsEarned_ -= m.count;
    // Rows that arrive after our battle ended have nowhere to go.
    if (phase_ == Phase::Playing) rowsOwed_ += m.count;
    return true;
}

int32_t BattleSession::TakeRows() {
    const int32_t rows = rowsOwed_;
    rowsOwed_ = 0;
    return rows;
}

void BattleSession::EndOurs(Outcome outcome) {
    if (phase_ != Phase::Playing) return;
    ourEnd_ = outcome == Outcome::Goal ? End::Kind::Goal : End::Kind::TopOut;
    Send(End{*ourEnd_});
    phase_ = Phase::Ended;
    endedAt_ = now_;
}

bool BattleSession::On(const End& m) {
    if (theirEnd_ || (phase_ != Phase::Playing && phase_ != Phase::Ended)) return false;
    // Only a side that had ended may hear that the other stopped for it.
    if (m.kind == End::Kind::Stopped && !ourEnd_) return false;
    if (m.kind == End::Kind::Goal && !GoalReached()) return false;
    theirEnd_ = m.kind;
    if (!ourEnd_) {
        // Our screen keeps showing our well as it was when the other side's end arrived: so does
        // theirs, the picture held back by the pace included.
        if (snapshotSent_) SendLatest();
        ourEnd_ = End::Kind::Stopped;
        Send(End{End::Kind::Stopped});
    }
    phase_ = Phase::Ended;
    return true;
}

std::optional<bool> BattleSession::Verdict() const {
    using K = End::Kind;
    if (settledAlone_) return ourEnd_ == K::Goal;
    if (!ourEnd_ || !theirEnd_) return std::nullopt;
    const K ours = *ourEnd_;
    const K theirs = *theirEnd_;
    if (theirs == K::Stopped) return ours == K::Goal;
    if (ours == K::Stopped) return theirs == K::TopOut;
    // Both ended before hearing of the other: a goal beats a top-out; two goals go to the host;
    // of two top-outs the host's counts first, so the guest wins.
    if (ours != theirs) return ours == K::Goal;
    return (ours == K::Goal) == (role_ == Role::Host);
}

void BattleSession::AskRematch() {
    if (phase_ != Phase::Ended || weAskRematch_ || !Verdict()) return;
    weAskRematch_ = true;
    Send(Rematch{});
    TryRematch();
}

bool BattleSession::On(const Rematch&) {
    if (phase_ != Phase::Ended || theyAskRematch_ || !theirEnd_) return false;
    theyAskRematch_ = true;
    TryRematch();
    return true;
}

void BattleSession::TryRematch() {
    if (!weAskRematch_ || !theyAskRematch_) return;
    phase_ = Phase::Setup;
    ourSetup_.ready = false;
    theirSetup_.ready = false;
    ourSetupSent_ = false;
    snapshotSent_ = false;
    rowsSent_ = rowsHeard_ = 0;
    rowsOwed_ = 0;
    rowsEarned_ = 0;
    // The next battle's pictures start afresh on both sides.
    theirWell_ = {};
    theirPiece_ = {};
    theirPanel_ = {};
    ourWell_ = {};
    ourPiece_ = {};
    ourPanel_ = {};
    ourEnd_.reset();
    theirEnd_.reset();
    weAskRematch_ = theyAskRematch_ = false;
}

bool BattleSession::On(const Alive&) {
    return true;
}
