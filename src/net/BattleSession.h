// BattleSession: one network battle's conversation with the other game, over a NetLink.
#pragma once

#include <cstdint>
#include <optional>

#include "host/NetLink.h"
#include "net/BattleMessage.h"

// Keeps both games in step through greeting, setup, play, the end and rematches, and holds the
// peer to the rules: every message goes through BattleCodec, and one that is malformed, out of
// turn or out of sequence ends the session with BrokeRules. So does a claim the peer's own pictures
// and setup do not bear out: its panel keeps the level and hazard it chose and never loses lines,
// it sends no more rising rows than its cleared lines earned, and it reaches its goal only with
// the goal's lines on its panel (its pictures go out before its rows and its end). Time is passed
// in, in the game's milliseconds, so the session runs the same on the real clock and in virtual time.
//
// Every wait for the peer has a deadline: a peer that has not greeted GREET_MS after the link came
// up is taken for none (NoAnswer), and an end the peer leaves unanswered for AGREE_MS is settled by
// this side's own end (won by its goal, lost by its top-out) and the session closed (NoEnd).
//
// The end of a battle is agreed without a referee: each side tells its own top-out or goal, and
// a side that hears the other's end first stops and answers that it stopped. Once both ends are
// known, both sides derive the same winner from them (Verdict).
class BattleSession {
  public:
    enum class Role { Host, Guest };
    enum class Phase { Greeting, Setup, Playing, Ended, Closed };
    // Why the session closed.
    enum class Trouble { None, Left, PeerLeft, Silent, NoAnswer, NoEnd, Flooded, OtherVersion, BrokeRules };
    enum class Outcome { TopOut, Goal };

    // Silence longer than this means the peer is gone; anything sent keeps the line alive.
    static constexpr int32_t SILENCE_MS = 2500;
    static constexpr int32_t ALIVE_MS = 250;
    // The opponent's well, piece and panel are sent at most this often, and only when changed.
    static constexpr int32_t SNAPSHOT_MS = 50;
    static constexpr int32_t GREET_MS = 2000;
    static constexpr int32_t AGREE_MS = 3000;

    BattleSession(NetLink& link, Role role, int32_t now);

    // Reads what arrived and keeps the line alive; call on every pass, and at the latest by
    // NextDue (the link's own timers, the next keep-alive, a picture the pace held back).
    void Update(int32_t now);
    int32_t NextDue(int32_t now);
    Phase State() const { return phase_; }
    Trouble Why() const { return trouble_; }
    Role Side() const { return role_; }
    // Both hellos, once the peer's has arrived (the versions a refusal names).
    const std::optional<BattleMessage::Hello>& TheirHello() const { return theirHello_; }
    // Leaves the battle: the peer is told and this side closes.
    void Leave();

    // Setup: our choices are sent when they change; a confirmation is final. The host starts the
    // battle once both have confirmed; TakeStart is true once, when it begins on this side.
    void SetOurSetup(const BattleMessage::Setup& setup);
    const BattleMessage::Setup& TheirSetup() const { return theirSetup_; }
    bool TakeStart();

    // Play: our well, piece and panel as they are now (last: the picture our end leaves, sent
    // whatever the pace, before EndOurs); rows we send; rows owed to us.
    void ShowOurs(const BattleMessage::Well& well, const BattleMessage::Piece& piece,
                  const BattleMessage::Panel& panel, int32_t now, bool last = false);
    const BattleMessage::Well& TheirWell() const { return theirWell_; }
    const BattleMessage::Piece& TheirPiece() const { return theirPiece_; }
    const BattleMessage::Panel& TheirPanel() const { return theirPanel_; }
    void SendRows(int32_t count);
    // Rows that arrived since the last call, each handed out once.
    int32_t TakeRows();

    // The end: ours as it happened; theirs stops our battle (TheyEnded). Verdict is empty until
    // both ends are known (or ours was left unanswered), then true when we won.
    void EndOurs(Outcome outcome);
    bool TheyEnded() const { return theirEnd_.has_value(); }
    std::optional<bool> Verdict() const;

    // After the end, each side asks for a rematch; when both have, the session is back at setup.
    void AskRematch();

  private:
    void Send(const BattleMessage::Any& message);
    void Close(Trouble trouble);
    void Handle(const BattleMessage::Any& message);
    void Greet(const BattleMessage::Hello& hello);
    void Begin();
    // Each handles one kind in the current phase; false when the kind may not come now.
    bool On(const BattleMessage::Hello& m);
    bool On(const BattleMessage::Setup& m);
    bool On(const BattleMessage::Start& m);
    bool On(const BattleMessage::Well& m);
    bool On(const BattleMessage::Piece& m);
    bool On(const BattleMessage::Panel& m);
    bool On(const BattleMessage::Rows& m);
    bool On(const BattleMessage::End& m);
    bool On(const BattleMessage::Rematch& m);
    bool On(const BattleMessage::Alive& m);
    void TryRematch();
    // The deadlines of the greeting and of the end.
    bool Overdue(int32_t now);
    // Whether a panel or an end is one the peer's setup and earlier panels allow.
    bool PanelMayFollow(const BattleMessage::Panel& m) const;
    bool GoalReached() const;
    // Sends what changed of the picture last given to ShowOurs.
    void SendLatest();

    NetLink& link_;
    Role role_;
    Phase phase_ = Phase::Greeting;
    Trouble trouble_ = Trouble::None;
    int32_t now_;
    int32_t heardAt_;
    int32_t sentAt_;
    int32_t snapshotAt_;
    // When the link came up, and when our end went out.
    std::optional<int32_t> upAt_;
    int32_t endedAt_ = 0;
    bool settledAlone_ = false;
    bool helloSent_ = false;
    std::optional<BattleMessage::Hello> theirHello_;
    BattleMessage::Setup ourSetup_;
    BattleMessage::Setup theirSetup_;
    bool ourSetupSent_ = false;
    bool startDue_ = false;
    BattleMessage::Well ourWell_, theirWell_;
    BattleMessage::Piece ourPiece_, theirPiece_;
    BattleMessage::Panel ourPanel_, theirPanel_;
    // The picture last given to ShowOurs, sent or held back by the pace.
    BattleMessage::Well latestWell_;
    BattleMessage::Piece latestPiece_;
    BattleMessage::Panel latestPanel_;
    bool snapshotSent_ = false;
    uint32_t rowsSent_ = 0;
    uint32_t rowsHeard_ = 0;
    int32_t rowsOwed_ = 0;
    // Rows the peer's cleared lines have earned and it has not yet sent.
    int64_t rowsEarned_ = 0;
    std::optional<BattleMessage::End::Kind> ourEnd_, theirEnd_;
    bool weAskRematch_ = false;
    bool theyAskRematch_ = false;
};
