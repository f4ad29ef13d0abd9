// PlayLoop: one whole game, from setting up the wells to the result wait.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rules/GameSetup.h"
#include "rules/HostPassClock.h"
#include "rules/PlayerClock.h"

class clsBGM;
class clsField;
class clsScore;
class KeySource;
class Opponent;
class RemoteWell;

// Runs the wells of one game in passes: each pass reads the keys whose pace allows it, steps
// gravity, repaints, steps the line-clear flash and settles landings, then sleeps until the next
// of these falls due or a window event comes. The keys of well p come from its KeySource and, in
// a battle, its rows go to and come from its Opponent; both are set for both wells before Run.
// The screen state goes to 5 when play begins and to 6 when the game is decided; window events
// (and so key events) are let in only by the waits.
class PlayLoop {
  public:
    // How a game ended.
    static constexpr int32_t RESULT_ENDED = 0;
    static constexpr int32_t RESULT_WIN_1P = 1;
    static constexpr int32_t RESULT_WIN_2P = 2;
    static constexpr int32_t RESULT_CLEARED = 3;
    // A battle whose other side went away: nobody won.
    static constexpr int32_t RESULT_ABANDONED = 4;

    // The collaborators are not owned. The loop enters a finished game in the score's tables but
    // saves nothing: its caller saves the records with the game's replay once the game is over.
    PlayLoop(clsField& field, clsScore& score, clsBGM& bgm);

    // The seams of well pIdx (0 or 1); not owned.
    void KeysFrom(int32_t pIdx, KeySource& keys);
    void OpponentOf(int32_t pIdx, Opponent& opponent);
    // A battle well played elsewhere, which this loop only shows; null plays it here again.
    void RemoteOf(int32_t pIdx, RemoteWell* remote) { remotes_.at(pIdx) = remote; }
    // Where the times of the passes come from; not owned. None: the host's clock and waits.
    void ClockFrom(PassClock* clock);

    // Plays one game with these choices: set-up, passes until it is decided, the curtain and the
    // result wait. Returns the rank of the record it entered in the tables in memory (0 for none).
    int32_t Run(const GameSetup& setup);
    // Whether the last game was entered in the records (every A-Style game, a cleared mission).
    bool EnteredRecords() const { return entered_; }

    // Leaves the game after the running pass, without its curtain, result wait or record (a
    // watched replay being left).
    void Leave() { left_ = true; }
    // A pause request (true) or its end; the pause runs in the next pass.
    void Pause(bool paused) { clocks_[0].Paused = paused; }
    const PlayerClock& Clock(int32_t pIdx) const { return clocks_.at(pIdx); }
    int32_t GameResult() const { return gameResult_; }

    // Milliseconds per gravity row at a level.
    static int32_t FallInterval(int32_t level);

  private:
    void SetUpGame();
    void SetUpField();
    // One pass; true when a repaint is due after it.
    bool PlayPass(bool repaint);
    // When the next pass is due: the first millisecond with something to do, or the next one
    // when a repaint is due. The pass clock sleeps until then or a window event.
    int32_t NextDue(int32_t now);
    void KeepMusicAlive();
    void RunPause();
    bool ReadKeys(int32_t pIdx, int32_t now);
    bool Gravity(int32_t pIdx, int32_t now);
    // A remote well brought up to date, and the battle ended when its side decided it.
    bool FollowRemote(int32_t pIdx, int32_t now);
    bool PlayedHere(int32_t pIdx) const { return remotes_[static_cast<size_t>(pIdx)] == nullptr; }
    void PaintWells();
    bool StepLanding(int32_t pIdx, int32_t now);
    // After a landing: mark full rows and start the flash; then clear, score and bring the next
    // piece in.
    void LandPiece(int32_t pIdx);
    void FinishLanding(int32_t pIdx);
    void RaiseLevel(int32_t pIdx);
    void ClearMission();
    void SettleBattle(int32_t pIdx);
    void NextPiece(int32_t pIdx);
    // Ends the game: the curtain, the result wait and the A-Style record.
    void EndGame();
    // Waits ms, keeping in touch with the wells played elsewhere.
    void Hold(int32_t ms);
    // Wells in play (2 in the battle) and the A-Style mode choice 0..4.
    int32_t PlayerCount() const;
    int32_t ModeChoice() const;
    // The battle's line goal; INT32_MAX for none.
    int32_t GoalLines() const;

    clsField& field_;
    clsScore& score_;
    clsBGM& bgm_;
    std::array<KeySource*, 2> keys_{};
    std::array<Opponent*, 2> opponents_{};
    std::array<RemoteWell*, 2> remotes_{};
    HostPassClock hostClock_;
    PassClock* passClock_ = &hostClock_;

    GameSetup setup_;
    std::array<PlayerClock, 2> clocks_{};
    int32_t gameResult_ = RESULT_ENDED;
    int32_t entryRank_ = 0;
    bool entered_ = false;
    bool left_ = false;
    // Drop points of the falling piece, flash steps of this game, and when the music is next kept
    // alive.
    int32_t dropPoint_ = 0;
    int32_t clearSteps_ = 0;
    int32_t musicAt_ = 0;
    // The time of the running pass, which a landing's flash and the next piece count from.
    int32_t passNow_ = 0;
    // The last read of a well's keys found nothing to do, and nothing has changed since.
    std::array<bool, 2> keysIdle_{};
};
