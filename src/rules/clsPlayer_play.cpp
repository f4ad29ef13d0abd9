// clsPlayer's play loop: one whole game from setting up the wells to the next screen.
#include <array>
#include <climits>

#include "base/G_Basic.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "input/clsKeyCtrl.h"
#include "rules/clsField.h"
#include "score/clsScore.h"
#include "sound/clsBGM.h"

namespace {

// Key paces: keys are not read again for this long after a move, a turn, a soft-drop row.
constexpr int32_t kMovePace = 85;
constexpr int32_t kTurnPace = 150;
constexpr int32_t kSoftDropPace = 48;
constexpr int32_t kFlashStep = 40;
constexpr int32_t kSetUpWait = 300;
constexpr int32_t kMusicEvery = 2000;
// The word PAUSE shows for kPauseBlink ticks and hides for as many.
constexpr int32_t kPauseTick = 100;
constexpr int32_t kPauseBlink = 8;
constexpr int32_t kCurtainRows = 20;
constexpr int32_t kCurtainRow = 30;
constexpr int32_t kResultWait = 2000;
constexpr int32_t kMissionLines = 25;
constexpr int32_t kTopLevel = 20;
constexpr int32_t kInfinity = 4;

constexpr std::array<int32_t, 20> kFallMs = {2000, 1673, 1399, 1170, 978, 818, 684, 572, 478, 400,
                                             331,  274,  227,  188,  155, 129, 107, 88,  73,  60};
constexpr int32_t kFallMsTop = 50;

// The A-Style mode choices 0..4: the well, the flash steps (10 plus half the width) and the
// record column.
struct ModeSetup {
    int32_t playMode;
    int32_t clearSteps;
    int32_t scoreMode;
};
constexpr std::array<ModeSetup, 5> kModes = {{
    {clsField::PLAYMODE_NORMAL, 15, clsScore::MODE_NORMAL},
    {clsField::PLAYMODE_WIDE, 17, clsScore::MODE_WIDE},
    {clsField::PLAYMODE_SUPER, 20, clsScore::MODE_SUPER},
    {clsField::PLAYMODE_ULTRA, 25, clsScore::MODE_ULTRA},
    {clsField::PLAYMODE_NORMAL, 15, clsScore::MODE_INFINITY},
}};
constexpr int32_t kNarrowSteps = 15;

// The battle's line goal for CurLine 0..3; 0 is no goal.
constexpr std::array<int32_t, 4> kGoalLines = {25, 50, 75, 0};

int32_t Now() {
    return G_Basic::timeGetTime();
}

} // namespace

int32_t clsPlayer::FallInterval(int32_t level) {
    return level >= 0 && level < static_cast<int32_t>(kFallMs.size()) ? kFallMs[static_cast<size_t>(level)]
                                                                      : kFallMsTop;
}

int32_t clsPlayer::PlayerCount() const {
    return gameType_ == clsRequire::GAME_2P ? 2 : 1;
}

// No mode beyond Normal open (-1) plays Normal.
int32_t clsPlayer::ModeChoice() const {
    const int32_t mode = require_->CurMode();
    return mode >= 0 && mode < static_cast<int32_t>(kModes.size()) ? mode : 0;
}

void clsPlayer::PlayGame() {
    SetUpGame();
    bool repaint = true;
    while (G_Basic::ScreenState() != STATE_GAME_END)
        repaint = PlayPass(repaint);
    EndGame();
}

void clsPlayer::SetUpGame() {
    key_->InitKeyStatus();
    gameResult_ = RESULT_ENDED;
    for (PlayerClock& clock : clocks_) {
        clock.ClearStep = 0;
        clock.StepAt = INT32_MIN;
        // Rows a battle player was still flashing when the last battle ended must not be paid
        // out with this game's first landing.
        clock.ClearLines = 0;
        clock.ClearDone = false;
        clock.Paused = false;
    }
    SetUpField();
    musicAt_ = require_->CurMusic() > 0 ? Now() : INT32_MAX;
    G_Basic::WaitFor(kSetUpWait);
    const int32_t now = Now();
    for (int32_t p = 0; p < 2; ++p) {
        PlayerClock& clock = clocks_[static_cast<size_t>(p)];
        clock.FallMs = FallInterval(require_->CurLV(p));
        clock.InputAt = now;
        clock.FallAt = now + clock.FallMs;
    }
    G_Basic::SetScreenState(STATE_GAME_RUN);
}

void clsPlayer::SetUpField() {
    const int32_t level = require_->CurLV(0);
    const int32_t hazard = require_->CurHazard(0);
    switch (gameType_) {
    case clsRequire::GAME_TYPE_A:
        clearSteps_ = kModes[static_cast<size_t>(ModeChoice())].clearSteps;
        field_->SetField(kModes[static_cast<size_t>(ModeChoice())].playMode, 0);
        score_->GameInit();
        score_->GameSetLv(level);
        break;
    case clsRequire::GAME_TYPE_B:
        clearSteps_ = kNarrowSteps;
        field_->SetField(clsField::PLAYMODE_TYPEB, kMissionLines);
        score_->GameInit();
        score_->GameSetLv(level);
        score_->GameSetHz(hazard);
        break;
    default:
        clearSteps_ = kNarrowSteps;
        field_->SetField(clsField::PLAYMODE_2PLAY, kGoalLines[static_cast<size_t>(require_->CurLine() & 3)]);
        score_->GameInit();
        for (int32_t p = 0; p < 2; ++p)
            score_->GameSet2P(p, require_->CurLV(p), require_->CurHazard(p));
        break;
    }
    field_->ClassScore(score_.get());
    for (int32_t p = 0; p < PlayerCount(); ++p) {
        field_->SetNewPiece(p);
        if (gameType_ != clsRequire::GAME_TYPE_A) field_->SetHazard(p, require_->CurHazard(p));
        field_->PaintField(p, 0);
    }
}

bool clsPlayer::PlayPass(bool repaint) {
    KeepMusicAlive();
    if (clocks_[0].Paused) {
        RunPause();
        // The pause screen covered the wells.
        repaint = true;
    }
    G_Basic::SleepFor(1);
    G_Basic::DoEvents();
    const int32_t now = Now();
    for (int32_t p = 0; p < PlayerCount(); ++p) {
        const PlayerClock& clock = clocks_[static_cast<size_t>(p)];
        if (clock.ClearStep == 0 && clock.InputAt < now) repaint |= ReadKeys(p, now);
    }
    for (int32_t p = 0; p < PlayerCount(); ++p)
        repaint |= Gravity(p, now);
    if (repaint) PaintWells();
    repaint = false;
    for (int32_t p = 0; p < 2; ++p)
        repaint |= StepLanding(p, now);
    return repaint;
}

// A track that has ended starts again (or the next one, when cycling) within two seconds.
void clsPlayer::KeepMusicAlive() {
    if (Now() <= musicAt_) return;
    bgm_->PlayBGM(require_->CurMusic(), false);
    musicAt_ += kMusicEvery;
}

// Every deadline moves on by the time paused, so nothing falls due because of the pause.
void clsPlayer::RunPause() {
    const int32_t start = Now();
    for (int32_t tick = kPauseBlink; clocks_[0].Paused; ++tick) {
        G_Basic::WaitFor(kPauseTick);
        field_->PaintPause((tick / kPauseBlink) % 2 == 1);
    }
    field_->PaintPause(false);
    const int32_t paused = Now() - start;
    for (PlayerClock& clock : clocks_) {
        clock.FallAt += paused;
        clock.InputAt += paused;
        clock.StepAt += paused;
    }
}

// While a move or turn key is held, even against a wall, the drop keys are not read.
bool clsPlayer::ReadKeys(int32_t pIdx, int32_t now) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    bool repaint = false;
    auto act = [&](int32_t arrows, int32_t pace, int32_t sound) {
        if (!field_->MoveNowBlock(pIdx, arrows)) return;
        clock.InputAt = now + pace;
        dropPoint_ = 0;
        bgm_->PlaySound(sound);
        repaint = true;
    };
    const bool left = key_->IsKeyDown(pIdx, clsKeyCtrl::TK_LEFT);
    const bool right = key_->IsKeyDown(pIdx, clsKeyCtrl::TK_RIGHT);
    const bool lturn = key_->IsKeyDown(pIdx, clsKeyCtrl::TK_LTURN);
    const bool rturn = key_->IsKeyDown(pIdx, clsKeyCtrl::TK_RTURN);
    if (left != right) act(left ? clsField::MOVE_LEFT : clsField::MOVE_RIGHT, kMovePace, clsBGM::SOUND_MOVE);
    if (lturn != rturn)
        act(lturn ? clsField::TURN_LEFT : clsField::TURN_RIGHT, kTurnPace, clsBGM::SOUND_TURN);
    if (left || right || lturn || rturn) return repaint;

    if (key_->IsKeyDown(pIdx, clsKeyCtrl::TK_DOWN)) {
        if (field_->MoveNowBlock(pIdx, clsField::MOVE_DOWN)) {
            clock.InputAt = now + kSoftDropPace;
            clock.FallAt = now + clock.FallMs;
            ++dropPoint_;
        } else {
            key_->KeyLockDown(pIdx);
            LandPiece(pIdx);
        }
        return true;
    }
    if (key_->IsKeyDown(pIdx, clsKeyCtrl::TK_FALL)) {
        key_->KeyLockFall(pIdx);
        while (field_->MoveNowBlock(pIdx, clsField::MOVE_DOWN))
            ++dropPoint_;
        LandPiece(pIdx);
        return true;
    }
    dropPoint_ = 0;
    return repaint;
}

// The next step is counted from the previous deadline, so a late step is caught up.
bool clsPlayer::Gravity(int32_t pIdx, int32_t now) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    if (clock.FallAt >= now || clock.ClearStep != 0) return false;
    if (!field_->MoveNowBlock(pIdx, clsField::MOVE_DOWN)) LandPiece(pIdx);
    clock.FallAt += clock.FallMs;
    return true;
}

void clsPlayer::PaintWells() {
    for (int32_t p = 0; p < PlayerCount(); ++p)
        field_->PaintField(p, clocks_[static_cast<size_t>(p)].ClearStep);
}

// One step of the line-clear flash, and FinishLanding once the landing is dealt with. The
// painter sees every step: a repaint is due whenever the step changed.
bool clsPlayer::StepLanding(int32_t pIdx, int32_t now) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    bool repaint = false;
    if (clock.ClearStep != 0) {
        if (clock.ClearStep > clearSteps_) {
            clock.ClearStep = 0;
            clock.ClearDone = true;
            repaint = true;
        } else if (now > clock.StepAt) {
            ++clock.ClearStep;
            clock.StepAt += kFlashStep;
            repaint = true;
        }
    }
    if (clock.ClearDone) {
        FinishLanding(pIdx);
        clock.ClearDone = false;
        repaint = true;
    }
    return repaint;
}

// The player's keys stay off until the next piece has entered.
void clsPlayer::LandPiece(int32_t pIdx) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    key_->KeyLockTotal(pIdx, true);
    bgm_->PlaySound(clsBGM::SOUND_LAND);
    const int32_t lines = field_->CheckClearLine(pIdx);
    if (lines == 0) {
        clock.ClearDone = true;
        key_->KeyLockTotal(pIdx, false);
        return;
    }
    bgm_->PlaySound(lines == 4 ? clsBGM::SOUND_TETRA : clsBGM::SOUND_LINECLEAR);
    clock.ClearStep = 1;
    clock.ClearLines = lines;
    clock.StepAt = Now() + kFlashStep;
}

void clsPlayer::FinishLanding(int32_t pIdx) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    if (clock.ClearLines > 0) {
        bgm_->PlaySound(clsBGM::SOUND_LINEFALL);
        field_->LineClear(pIdx);
        field_->PaintField(pIdx, 0);
    }
    if (gameType_ == clsRequire::GAME_2P)
        score_->Game2p(pIdx, clock.ClearLines);
    else
        score_->GameAdd(clock.ClearLines, dropPoint_);
    dropPoint_ = 0;
    clock.ClearLines = 0;
    switch (gameType_) {
    case clsRequire::GAME_TYPE_A:
        if (ModeChoice() != kInfinity) RaiseLevel(pIdx);
        break;
    case clsRequire::GAME_TYPE_B:
        if (score_->LineCount() >= kMissionLines) ClearMission();
        break;
    default:
        SettleBattle(pIdx);
        break;
    }
    NextPiece(pIdx);
    field_->PaintField(pIdx, 0);
}

// One level at most per landing, and none past the top.
void clsPlayer::RaiseLevel(int32_t pIdx) {
    const int32_t level = score_->ScoreLV(0);
    if (score_->LineCount() / 10 <= level || level >= kTopLevel) return;
    score_->GameSetLv(level + 1);
    clocks_[static_cast<size_t>(pIdx)].FallMs = FallInterval(level + 1);
    bgm_->PlaySound(clsBGM::SOUND_LEVELUP);
}

// The save merges this game with what another copy of the game may have saved meanwhile; the
// setup screen marks the entry where it landed in the tables as saved.
void clsPlayer::SaveRecords() {
    score_->SaveScore(scorePath_);
    require_->RankEntry(score_->EntryRank());
}

void clsPlayer::ClearMission() {
    gameResult_ = RESULT_CLEARED;
    G_Basic::SetScreenState(STATE_GAME_END);
    bgm_->PlaySound(clsBGM::SOUND_CLEAR);
    score_->EntryScoreB(require_->CurLV(0), require_->CurHazard(0));
    SaveRecords();
}

// Rising rows owed to the player enter after the player's own landing, below the stack. A goal
// reached in the pass that already decided the battle wins nothing more.
void clsPlayer::SettleBattle(int32_t pIdx) {
    const int32_t goalLines = kGoalLines[static_cast<size_t>(require_->CurLine() & 3)];
    const int32_t goal = goalLines == 0 ? INT32_MAX : goalLines;
    if (score_->LineCls2P(pIdx) < goal) {
        const int32_t owed = score_->LineUps2P(pIdx);
        if (owed > 0) {
            field_->LineLift(pIdx, owed);
            score_->LineUps2P(pIdx, 0);
            bgm_->PlaySound(clsBGM::SOUND_LINEUP);
        }
    } else if (G_Basic::ScreenState() == STATE_GAME_RUN) {
        gameResult_ = pIdx + 1;
        score_->Game2pWinner(pIdx);
        bgm_->PlaySound(clsBGM::SOUND_CLEAR);
        G_Basic::SetScreenState(STATE_GAME_END);
    }
    field_->PaintField(pIdx, 0);
}

// A piece that cannot enter ends the game, unless it has just been won or cleared.
void clsPlayer::NextPiece(int32_t pIdx) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    if (field_->SetNewPiece(pIdx)) {
        const int32_t now = Now();
        clock.InputAt = now;
        clock.FallAt = now + clock.FallMs;
        key_->KeyLockTotal(pIdx, false);
        return;
    }
    if (G_Basic::ScreenState() != STATE_GAME_RUN) return;
    if (gameType_ == clsRequire::GAME_2P) {
        gameResult_ = 2 - pIdx;
        score_->Game2pWinner(1 - pIdx);
    }
    bgm_->PlaySound(clsBGM::SOUND_OVER);
    G_Basic::SetScreenState(STATE_GAME_END);
}

void clsPlayer::EndGame() {
    key_->KeyLockTotal(0, true);
    key_->KeyLockTotal(1, true);
    bgm_->StopBGM();
    if (gameResult_ != RESULT_CLEARED) {
        const int32_t loser = gameResult_ == RESULT_WIN_1P ? 1 : 0;
        for (int32_t row = 1; row <= kCurtainRows; ++row) {
            field_->ExecGameover(loser, row);
            field_->PaintField(loser, 0);
            G_Basic::WaitFor(kCurtainRow);
        }
    }
    G_Basic::WaitFor(kResultWait);
    key_->KeyLockTotal(0, false);
    key_->KeyLockTotal(1, false);
    if (gameType_ == clsRequire::GAME_TYPE_A) {
        score_->EntryScoreA(kModes[static_cast<size_t>(ModeChoice())].scoreMode);
        SaveRecords();
    }
    if (gameType_ == clsRequire::GAME_TYPE_B && gameResult_ == RESULT_ENDED) {
        // Back to the mission setup, its cursor on the first section.
        G_Basic::SetScreenState(STATE_SETUP_B);
        for (int32_t n = 0; n < 4 && require_->CurIndex(0) != 0; ++n)
            require_->SelectSection(0, +1);
    } else {
        bgm_->PlayBGM(0, true);
        G_Basic::SetScreenState(STATE_TALLY);
    }
    PlayMain();
}
