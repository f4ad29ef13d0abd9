// clsPlayer: the player controller: owns the game objects, runs the screen state machine and
// the play loop.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/PlayerClock.h"

class clsBGM;
class clsField;
class clsKeyCtrl;
class clsRequire;
class clsScore;
class clsSP;

// PlayMain draws or runs whatever belongs to the current screen state; KeyPush turns each key
// event of the window into the action of that state. The demo, a game and the result tally run
// timed loops inside PlayMain that let window events in, so a KeyPush that starts a game only
// returns once the game, its tally and the result screen have been entered.
class clsPlayer {
  public:
    // The screen states.
    static constexpr int32_t STATE_STARTUP = 0;
    static constexpr int32_t STATE_DEMO = 1;
    static constexpr int32_t STATE_TITLE = 3;
    static constexpr int32_t STATE_GAME_START = 4;
    static constexpr int32_t STATE_GAME_RUN = 5;
    static constexpr int32_t STATE_GAME_END = 6;
    static constexpr int32_t STATE_TALLY = 7;
    static constexpr int32_t STATE_RESULT = 8;
    static constexpr int32_t STATE_SETUP_A = 9;
    static constexpr int32_t STATE_SETUP_B = 10;
    static constexpr int32_t STATE_SETUP_2P = 11;
    static constexpr int32_t STATE_KEYCONFIG = 99;

    // How the last game ended.
    static constexpr int32_t RESULT_ENDED = 0;
    static constexpr int32_t RESULT_WIN_1P = 1;
    static constexpr int32_t RESULT_WIN_2P = 2;
    static constexpr int32_t RESULT_CLEARED = 3;

    // Loads the record file from the program folder (clearing the records when it cannot be
    // loaded), then creates the field, the setup selection and the sound player.
    clsPlayer();
    ~clsPlayer();

    // Collaborators, not owned: the painter goes on to the field.
    void ClassSP(clsSP* sp);
    void classKEY(clsKeyCtrl* key) { key_ = key; }

    void PlayMain();
    // One key event of the window: UpDown true for a press, false for a release.
    void KeyPush(int16_t KeyCode, bool UpDown);
    // Shutdown: the sound player first, then the owned objects.
    void ClsTerminate();
    // Runs one whole game of GameType with the choices of the setup selection (screen state 4).
    void PlayGame();

    // What the tests and the screens read. The game type is chosen on a setup screen before
    // state 4.
    int32_t GameType() const { return gameType_; }
    void GameType(int32_t type) { gameType_ = type; }
    int32_t GameResult() const { return gameResult_; }
    int32_t MenuCursor() const { return menuCursor_; }
    bool KeyWaiting() const { return keyWaiting_; }
    const PlayerClock& Clock(int32_t pIdx) const { return clocks_.at(pIdx); }
    const std::string& ScorePath() const { return scorePath_; }
    clsField* Field() const { return field_.get(); }
    clsScore* Score() const { return score_.get(); }
    clsRequire* Require() const { return require_.get(); }
    clsBGM* BGM() const { return bgm_.get(); }

    // Milliseconds per gravity row at a level.
    static int32_t FallInterval(int32_t level);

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

    // After a landing: mark full rows and start the flash; then clear, score and bring the next
    // piece in.
    void LandPiece(int32_t pIdx);
    void FinishLanding(int32_t pIdx);

    // The play loop's parts (src/rules/clsPlayer_play.cpp): setting up, one pass (true when a
    // repaint is due after it), and the end with its curtain, record entry and next screen.
    void SetUpGame();
    void SetUpField();
    bool PlayPass(bool repaint);
    void KeepMusicAlive();
    void RunPause();
    bool ReadKeys(int32_t pIdx, int32_t now);
    bool Gravity(int32_t pIdx, int32_t now);
    void PaintWells();
    bool StepLanding(int32_t pIdx, int32_t now);
    void RaiseLevel(int32_t pIdx);
    void ClearMission();
    void SettleBattle(int32_t pIdx);
    void NextPiece(int32_t pIdx);
    void EndGame();
    // Wells in play (2 in the battle) and the A-Style mode choice 0..4.
    int32_t PlayerCount() const;
    int32_t ModeChoice() const;

    std::string scorePath_;
    std::unique_ptr<clsScore> score_;
    std::unique_ptr<clsField> field_;
    std::unique_ptr<clsRequire> require_;
    std::unique_ptr<clsBGM> bgm_;
    clsKeyCtrl* key_ = nullptr;

    std::array<PlayerClock, 2> clocks_{};
    int32_t menuCursor_ = 0;
    bool keyWaiting_ = false;
    int32_t gameType_ = 0;
    int32_t gameResult_ = RESULT_ENDED;
    // The play loop's own state: drop points of the falling piece, flash steps of this game, and
    // when the music is next kept alive.
    int32_t dropPoint_ = 0;
    int32_t clearSteps_ = 0;
    int32_t musicAt_ = 0;
};
