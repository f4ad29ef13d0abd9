// clsPlayer: the player controller: owns the game objects, runs the screen state machine and
// the play loop.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/ScreenStates.h"
#include "rules/HostPassClock.h"
#include "rules/PlayLoop.h"
#include "rules/PlayerClock.h"
#include "score/ReplayFile.h"

class clsBGM;
class clsField;
class clsKeyCtrl;
class clsRequire;
class clsScore;
class clsSP;
class BattleSession;
class ComputerKeys;
class HeldKeySource;
class LobbyScreens;
class LocalOpponent;
class NetworkOpponent;
class ReplayGame;
class ReplayRecorder;

// PlayMain draws or runs whatever belongs to the current screen state; KeyPush turns each key
// event of the window into the action of that state. The demo, a game and the result tally run
// timed loops inside PlayMain that let window events in, so a KeyPush that starts a game only
// returns once the game, its tally and the result screen have been entered. A game itself is run
// by the play loop, with this keyboard's keys and, in a battle, the two wells as each other's
// opponent.
class clsPlayer : public ScreenStates {
  public:
    // How the last game ended.
    static constexpr int32_t RESULT_ENDED = PlayLoop::RESULT_ENDED;
    static constexpr int32_t RESULT_WIN_1P = PlayLoop::RESULT_WIN_1P;
    static constexpr int32_t RESULT_WIN_2P = PlayLoop::RESULT_WIN_2P;
    static constexpr int32_t RESULT_CLEARED = PlayLoop::RESULT_CLEARED;
    static constexpr int32_t RESULT_ABANDONED = PlayLoop::RESULT_ABANDONED;

    // Loads the record file from the program folder (clearing the records when it cannot be
    // loaded), then creates the field, the setup selection and the sound player.
    // A first start (a folder with neither settings nor records) writes the empty tables quietly.
    explicit clsPlayer(bool firstStart = false);
    ~clsPlayer();

    // Collaborators, not owned: the painter goes on to the field.
    void ClassSP(clsSP* sp);
    // The key controller, not owned; the play loop reads its held keys.
    void classKEY(clsKeyCtrl* key);

    void PlayMain();
    // One key event of the window: UpDown true for a press, false for a release.
    void KeyPush(int16_t KeyCode, bool UpDown);
    // Shutdown: the sound player first, then the owned objects.
    void ClsTerminate();
    // Runs one whole game of GameType with the choices of the setup selection (screen state 4),
    // enters its record and moves on to the next screen.
    void PlayGame();
    // Shows a replay as the game was played, with the REPLAY mark, until it ends or a key of the
    // key map (or Esc) is pressed; then enters screen state backState. Nothing is recorded.
    void WatchReplay(const ReplayFile& replay, int32_t backState);

    // What the tests and the screens read. The game type is chosen on a setup screen before
    // state 4.
    int32_t GameType() const { return gameType_; }
    void GameType(int32_t type) { gameType_ = type; }
    int32_t GameResult() const { return loop_->GameResult(); }
    int32_t MenuCursor() const { return menuCursor_; }
    bool KeyWaiting() const { return keyWaiting_; }
    const PlayerClock& Clock(int32_t pIdx) const { return loop_->Clock(pIdx); }
    const std::string& ScorePath() const { return scorePath_; }
    clsField* Field() const { return field_.get(); }
    clsScore* Score() const { return score_.get(); }
    clsRequire* Require() const { return require_.get(); }
    clsBGM* BGM() const { return bgm_.get(); }
    // The play loop, where another key source or opponent may be seated for a well.
    PlayLoop& Loop() const { return *loop_; }
    // Battles against another computer through this session (not owned), until it is null
    // again: well 0 is played here and well 1 shows the other side's.
    void NetworkBattle(BattleSession* session);
    // The network battle's screens, where the command line may open them.
    LobbyScreens& Lobby() const { return *lobby_; }

    // Milliseconds per gravity row at a level.
    static int32_t FallInterval(int32_t level) { return PlayLoop::FallInterval(level); }

  private:
    // PlayMain of each screen state (src/flow/clsPlayer_screens.cpp); the demo, the tally and a
    // game run timed loops.
    void RunDemo();
    void ShowTitle();
    void RunTally();
    void ShowResult();
    void ShowSetup();
    void ShowKeyConfig();

    // KeyPush of each screen state (src/flow/clsPlayer_keys.cpp; the running game's keys in
    // src/flow/clsPlayer.cpp).
    void KeyDemo();
    void KeyTitle(int16_t KeyCode);
    void KeyGame(int16_t KeyCode, bool UpDown);
    void KeyTally(int16_t KeyCode);
    void KeyResult(int16_t KeyCode);
    void KeySetup(int16_t KeyCode);
    void KeyConfig(int16_t KeyCode);
    // Leaving the key configuration puts the title cursor on its item.
    void BackToTitleFromKeyConfig();

    // The choices of the setup selection for the game about to start; a network battle's are
    // those of its own setup screen.
    GameSetup ChosenSetup() const;
    GameSetup LocalSetup() const;
    // Shows a replay, only its first showMs when that is not 0; true when a key left it early.
    bool Watch(const ReplayFile& replay, int32_t showMs = 0);
    // The replay the demo shows between its rounds of letters, if there is one.
    std::optional<ReplayFile> BestReplay() const;
    // F5 and F6 on a one-player setup screen: the best game of the table on show, or the last
    // game; nothing to watch leaves the screen as it is.
    void WatchFromSetup(bool best);
    // Seats the computer or the keyboard's second player at well 1 for the battle about to
    // start, and brings out the tally of wins of that kind of battle.
    void SeatSecondPlayer();
    // Keeps a finished game's replay beside the records.
    void KeepReplay(const ReplayFile& replay) const;
    static void TellNoReplay(const std::string& why);

    std::string scorePath_;
    std::unique_ptr<clsScore> score_;
    std::unique_ptr<clsField> field_;
    std::unique_ptr<clsRequire> require_;
    std::unique_ptr<clsBGM> bgm_;
    clsKeyCtrl* key_ = nullptr;
    // The play loop and its seams for both wells.
    std::unique_ptr<PlayLoop> loop_;
    std::array<std::unique_ptr<HeldKeySource>, 2> heldKeys_;
    std::array<std::unique_ptr<LocalOpponent>, 2> opponents_;
    // The computer as the battle's second player; the wins of the other kind of battle (against
    // the computer, or between two people) wait here while this kind is played.
    std::unique_ptr<ComputerKeys> computer_;
    bool versusComputer_ = false;
    std::array<int32_t, 2> otherWins_{};
    BattleSession* session_ = nullptr;
    std::unique_ptr<NetworkOpponent> network_;
    std::unique_ptr<LobbyScreens> lobby_;
    // Every game is recorded on its way from the keyboard and the host's clock to the loop.
    HostPassClock hostClock_;
    std::unique_ptr<ReplayRecorder> recorder_;
    // The replay being watched, which a key stops.
    ReplayGame* watching_ = nullptr;

    int32_t menuCursor_ = 0;
    bool keyWaiting_ = false;
    int32_t gameType_ = 0;
};
