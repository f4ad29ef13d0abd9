// PlayLoop: one whole game from setting up the wells to the result wait.
#include "rules/PlayLoop.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "base/BattleRules.h"
#include "base/G_Basic.h"
#include "base/ScreenStates.h"
#include "rules/KeySource.h"
#include "rules/Opponent.h"
#include "rules/RemoteWell.h"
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

int32_t Now() {
    return G_Basic::timeGetTime();
}

// The first millisecond past a deadline, when a check of "now > deadline" first passes.
int32_t Past(int32_t deadline) {
    return deadline == INT32_MAX ? INT32_MAX : deadline + 1;
}

bool Running() {
    return G_Basic::ScreenState() == ScreenStates::STATE_GAME_RUN;
}

} // namespace

PlayLoop::PlayLoop(clsField& field, clsScore& score, clsBGM& bgm) : field_(field), score_(score), bgm_(bgm) {}

void PlayLoop::ClockFrom(PassClock* clock) {
    passClock_ = clock != nullptr ? clock : &hostClock_;
}

void PlayLoop::KeysFrom(int32_t pIdx, KeySource& keys) {
    keys_.at(pIdx) = &keys;
}

void PlayLoop::OpponentOf(int32_t pIdx, Opponent& opponent) {
    opponents_.at(pIdx) = &opponent;
}

int32_t PlayLoop::FallInterval(int32_t level) {
    return level >= 0 && level < static_cast<int32_t>(kFallMs.size()) ? kFallMs[static_cast<size_t>(level)]
                                                                      : kFallMsTop;
}

int32_t PlayLoop::PlayerCount() const {
    return setup_.GameType == GameSetup::GAME_2P ? 2 : 1;
}

// No mode beyond Normal open (-1) plays Normal.
int32_t PlayLoop::ModeChoice() const {
    const int32_t mode = setup_.Mode;
    return mode >= 0 && mode < static_cast<int32_t>(kModes.size()) ? mode : 0;
}

int32_t PlayLoop::GoalLines() const {
    return BattleRules::GoalLines(setup_.Line);
}

int32_t PlayLoop::Run(const GameSetup& setup) {
    setup_ = setup;
    entryRank_ = 0;
    entered_ = false;
    left_ = false;
    SetUpGame();
    bool repaint = true;
    while (G_Basic::ScreenState() != ScreenStates::STATE_GAME_END && !left_)
        repaint = PlayPass(repaint);
    if (!left_) EndGame();
    return entryRank_;
}

void PlayLoop::SetUpGame() {
    for (KeySource* keys : keys_)
        keys->Reset();
    gameResult_ = RESULT_ENDED;
    for (PlayerClock& clock : clocks_) {
        clock.ClearStep = 0;
        clock.StepAt = INT32_MIN;
        // Rows a battle player was still flashing when the last battle ended must not be paid
        // out with this game's first landing.
        clock.ClearLines = 0;
        clock.ClearDone = false;
        clock.Paused = false;
        clock.HeldMove = clock.HeldTurn = 0;
    }
    keysIdle_ = {};
    SetUpField();
    musicAt_ = setup_.Music > 0 ? Now() : INT32_MAX;
    const int32_t now = passClock_->Begin(kSetUpWait);
    passNow_ = now;
    for (int32_t p = 0; p < 2; ++p) {
        PlayerClock& clock = clocks_[static_cast<size_t>(p)];
        clock.FallMs = FallInterval(setup_.Level[static_cast<size_t>(p)]);
        clock.InputAt = now;
        clock.FallAt = now + clock.FallMs;
    }
    G_Basic::SetScreenState(ScreenStates::STATE_GAME_RUN);
}

void PlayLoop::SetUpField() {
    const int32_t level = setup_.Level[0];
    const int32_t hazard = setup_.Hazard[0];
    switch (setup_.GameType) {
    case GameSetup::GAME_TYPE_A:
        clearSteps_ = kModes[static_cast<size_t>(ModeChoice())].clearSteps;
        field_.SetField(kModes[static_cast<size_t>(ModeChoice())].playMode, 0);
        score_.GameInit();
        score_.GameSetLv(level);
        break;
    case GameSetup::GAME_TYPE_B:
        clearSteps_ = kNarrowSteps;
        field_.SetField(clsField::PLAYMODE_TYPEB, kMissionLines);
        score_.GameInit();
        score_.GameSetLv(level);
        score_.GameSetHz(hazard);
        break;
    default:
        clearSteps_ = kNarrowSteps;
        field_.SetField(clsField::PLAYMODE_2PLAY, GoalLines());
        score_.GameInit();
        for (size_t p = 0; p < 2; ++p)
            score_.GameSet2P(static_cast<int32_t>(p), setup_.Level[p], setup_.Hazard[p]);
        break;
    }
    field_.ClassScore(&score_);
    for (int32_t p = 0; p < PlayerCount(); ++p) {
        field_.SetNewPiece(p);
        if (setup_.GameType != GameSetup::GAME_TYPE_A)
            field_.SetHazard(p, setup_.Hazard[static_cast<size_t>(p)]);
        field_.PaintField(p, 0);
    }
}

bool PlayLoop::PlayPass(bool repaint) {
    KeepMusicAlive();
    if (clocks_[0].Paused) {
        RunPause();
        // The pause screen covered the wells.
        repaint = true;
    }
    const int32_t before = Now();
    const int32_t now = passClock_->NextPass(repaint ? before + 1 : NextDue(before));
    passNow_ = now;
    for (int32_t p = 0; p < PlayerCount(); ++p) {
        const PlayerClock& clock = clocks_[static_cast<size_t>(p)];
        if (!PlayedHere(p) || clock.ClearStep != 0 || clock.InputAt >= now) continue;
        const bool acted = ReadKeys(p, now);
        keysIdle_[static_cast<size_t>(p)] = !acted;
        repaint |= acted;
    }
    for (int32_t p = 0; p < PlayerCount(); ++p)
        if (PlayedHere(p) ? Gravity(p, now) : FollowRemote(p, now)) {
            keysIdle_[static_cast<size_t>(p)] = false;
            repaint = true;
        }
    if (repaint) PaintWells();
    repaint = false;
    for (int32_t p = 0; p < 2; ++p)
        if (PlayedHere(p) && StepLanding(p, now)) {
            keysIdle_[static_cast<size_t>(p)] = false;
            repaint = true;
        }
    return repaint;
}

// The first millisecond at which a pass has something to do, as a pass every millisecond would
// find it: music, gravity, the flash and its end, and the keys. A read of the keys that found
// nothing to do is not repeated until the well changes, a window event comes, or the key source
// says its answer may have changed.
int32_t PlayLoop::NextDue(int32_t now) {
    int32_t due = Past(musicAt_);
    for (int32_t p = 0; p < 2; ++p) {
        const PlayerClock& clock = clocks_[static_cast<size_t>(p)];
        if (!PlayedHere(p)) {
            due = std::min(due, remotes_[static_cast<size_t>(p)]->NextDue(now));
        } else if (clock.ClearStep != 0) {
            due = std::min(due, clock.ClearStep > clearSteps_ ? now + 1 : Past(clock.StepAt));
        } else if (p < PlayerCount()) {
            const int32_t keys = keysIdle_[static_cast<size_t>(p)]
                                     ? keys_[static_cast<size_t>(p)]->NextChange(now)
                                     : Past(clock.InputAt);
            due = std::min({due, Past(clock.FallAt), keys});
        }
    }
    return std::max(due, now + 1);
}

// A track that has ended starts again (or the next one, when cycling) within two seconds.
void PlayLoop::KeepMusicAlive() {
    if (Now() <= musicAt_) return;
    bgm_.PlayBGM(setup_.Music, false);
    musicAt_ += kMusicEvery;
}

// Every deadline moves on by the time paused, so nothing falls due because of the pause. The
// word is drawn only when it blinks; the ticks between draw the same picture again.
void PlayLoop::RunPause() {
    const int32_t start = Now();
    for (int32_t tick = kPauseBlink; clocks_[0].Paused; ++tick) {
        G_Basic::WaitFor(kPauseTick);
        if (tick % kPauseBlink == 0) field_.PaintPause((tick / kPauseBlink) % 2 == 1);
    }
    field_.PaintPause(false);
    const int32_t paused = Now() - start;
    for (PlayerClock& clock : clocks_) {
        clock.FallAt += paused;
        clock.InputAt += paused;
        clock.StepAt += paused;
    }
    // The keys may have changed while paused.
    keysIdle_ = {};
    passClock_->Paused(paused);
}

// The key paces live here: a move, a turn and a soft-drop row each keep the well's keys unread
// for their own time. While a move or turn key is held, even against a wall, the drop keys are not
// read.
bool PlayLoop::ReadKeys(int32_t pIdx, int32_t now) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    KeySource& keys = *keys_[static_cast<size_t>(pIdx)];
    const KeySource::Held held = keys.Read(now);
    bool repaint = false;
    // A move or turn that was not held at the last read repeats only after the repeat delay.
    auto act = [&](int32_t arrows, int32_t& lastHeld, int32_t pace, int32_t sound) {
        const bool fresh = lastHeld != arrows;
        lastHeld = arrows;
        if (!field_.MoveNowBlock(pIdx, arrows)) return;
        clock.InputAt = now + (fresh ? std::max(pace, setup_.RepeatDelay) : pace);
        dropPoint_ = 0;
        bgm_.PlaySound(sound);
        repaint = true;
    };
    clock.HeldMove = held.Left != held.Right ? clock.HeldMove : 0;
    clock.HeldTurn = held.LTurn != held.RTurn ? clock.HeldTurn : 0;
    if (held.Left != held.Right)
        act(held.Left ? clsField::MOVE_LEFT : clsField::MOVE_RIGHT, clock.HeldMove, kMovePace,
            clsBGM::SOUND_MOVE);
    if (held.LTurn != held.RTurn)
        act(held.LTurn ? clsField::TURN_LEFT : clsField::TURN_RIGHT, clock.HeldTurn, kTurnPace,
            clsBGM::SOUND_TURN);
    if (held.Left || held.Right || held.LTurn || held.RTurn) return repaint;

    if (held.Down) {
        if (field_.MoveNowBlock(pIdx, clsField::MOVE_DOWN)) {
            clock.InputAt = now + kSoftDropPace;
            clock.FallAt = now + clock.FallMs;
            ++dropPoint_;
        } else {
            keys.LockDown();
            LandPiece(pIdx);
        }
        return true;
    }
    if (held.Fall) {
        keys.LockFall();
        while (field_.MoveNowBlock(pIdx, clsField::MOVE_DOWN))
            ++dropPoint_;
        LandPiece(pIdx);
        return true;
    }
    dropPoint_ = 0;
    return repaint;
}

// The next step is counted from the previous deadline, so a late step is caught up.
bool PlayLoop::Gravity(int32_t pIdx, int32_t now) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    if (clock.FallAt >= now || clock.ClearStep != 0) return false;
    if (!field_.MoveNowBlock(pIdx, clsField::MOVE_DOWN)) LandPiece(pIdx);
    clock.FallAt += clock.FallMs;
    return true;
}

bool PlayLoop::FollowRemote(int32_t pIdx, int32_t now) {
    RemoteWell& remote = *remotes_[static_cast<size_t>(pIdx)];
    const bool changed = remote.Refresh(now);
    if (!Running()) return changed;
    switch (remote.Decided()) {
    case RemoteWell::Decision::Open:
        return changed;
    case RemoteWell::Decision::TheyWon:
        gameResult_ = pIdx + 1;
        score_.Game2pWinner(pIdx);
        bgm_.PlaySound(clsBGM::SOUND_OVER);
        break;
    case RemoteWell::Decision::WeWon:
        gameResult_ = 2 - pIdx;
        score_.Game2pWinner(1 - pIdx);
        bgm_.PlaySound(clsBGM::SOUND_CLEAR);
        break;
    case RemoteWell::Decision::Abandoned:
        gameResult_ = RESULT_ABANDONED;
        break;
    }
    G_Basic::SetScreenState(ScreenStates::STATE_GAME_END);
    return changed;
}

void PlayLoop::PaintWells() {
    for (int32_t p = 0; p < PlayerCount(); ++p)
        field_.PaintField(p, clocks_[static_cast<size_t>(p)].ClearStep);
}

// One step of the line-clear flash, and FinishLanding once the landing is dealt with. The
// painter sees every step: a repaint is due whenever the step changed.
bool PlayLoop::StepLanding(int32_t pIdx, int32_t now) {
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
void PlayLoop::LandPiece(int32_t pIdx) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    KeySource& keys = *keys_[static_cast<size_t>(pIdx)];
    keys.LockAll(true);
    bgm_.PlaySound(clsBGM::SOUND_LAND);
    const int32_t lines = field_.CheckClearLine(pIdx);
    if (lines == 0) {
        clock.ClearDone = true;
        keys.LockAll(false);
        return;
    }
    bgm_.PlaySound(lines == 4 ? clsBGM::SOUND_TETRA : clsBGM::SOUND_LINECLEAR);
    clock.ClearStep = 1;
    clock.ClearLines = lines;
    clock.StepAt = passNow_ + kFlashStep;
}

void PlayLoop::FinishLanding(int32_t pIdx) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    if (clock.ClearLines > 0) {
        bgm_.PlaySound(clsBGM::SOUND_LINEFALL);
        field_.LineClear(pIdx);
        field_.PaintField(pIdx, 0);
    }
    if (setup_.GameType == GameSetup::GAME_2P)
        opponents_[static_cast<size_t>(pIdx)]->SendRows(clock.ClearLines);
    else
        score_.GameAdd(clock.ClearLines, dropPoint_);
    dropPoint_ = 0;
    clock.ClearLines = 0;
    switch (setup_.GameType) {
    case GameSetup::GAME_TYPE_A:
        if (ModeChoice() != kInfinity) RaiseLevel(pIdx);
        break;
    case GameSetup::GAME_TYPE_B:
        if (score_.LineCount() >= kMissionLines) ClearMission();
        break;
    default:
        SettleBattle(pIdx);
        break;
    }
    NextPiece(pIdx);
    field_.PaintField(pIdx, 0);
}

// One level at most per landing, and none past the top.
void PlayLoop::RaiseLevel(int32_t pIdx) {
    const int32_t level = score_.ScoreLV(0);
    if (score_.LineCount() / 10 <= level || level >= kTopLevel) return;
    score_.GameSetLv(level + 1);
    clocks_[static_cast<size_t>(pIdx)].FallMs = FallInterval(level + 1);
    bgm_.PlaySound(clsBGM::SOUND_LEVELUP);
}

void PlayLoop::ClearMission() {
    gameResult_ = RESULT_CLEARED;
    G_Basic::SetScreenState(ScreenStates::STATE_GAME_END);
    bgm_.PlaySound(clsBGM::SOUND_CLEAR);
    entryRank_ = score_.EntryScoreB(setup_.Level[0], setup_.Hazard[0]);
    entered_ = true;
}

// Rising rows owed to the player enter after the player's own landing, below the stack. A goal
// reached in the pass that already decided the battle wins nothing more.
void PlayLoop::SettleBattle(int32_t pIdx) {
    const int32_t goal = GoalLines() == 0 ? INT32_MAX : GoalLines();
    Opponent& opponent = *opponents_[static_cast<size_t>(pIdx)];
    if (score_.LineCls2P(pIdx) < goal) {
        const int32_t owed = opponent.TakeRows();
        if (owed > 0) {
            field_.LineLift(pIdx, owed);
            bgm_.PlaySound(clsBGM::SOUND_LINEUP);
        }
    } else if (Running() && opponent.ReportGoal()) {
        gameResult_ = pIdx + 1;
        score_.Game2pWinner(pIdx);
        bgm_.PlaySound(clsBGM::SOUND_CLEAR);
        G_Basic::SetScreenState(ScreenStates::STATE_GAME_END);
    }
    field_.PaintField(pIdx, 0);
}

// A piece that cannot enter ends the game, unless it has just been won or cleared.
void PlayLoop::NextPiece(int32_t pIdx) {
    PlayerClock& clock = clocks_[static_cast<size_t>(pIdx)];
    if (field_.SetNewPiece(pIdx)) {
        clock.InputAt = passNow_;
        clock.FallAt = passNow_ + clock.FallMs;
        keys_[static_cast<size_t>(pIdx)]->LockAll(false);
        return;
    }
    if (!Running()) return;
    if (setup_.GameType == GameSetup::GAME_2P) {
        if (!opponents_[static_cast<size_t>(pIdx)]->ReportTopOut()) return;
        gameResult_ = 2 - pIdx;
        score_.Game2pWinner(1 - pIdx);
    }
    bgm_.PlaySound(clsBGM::SOUND_OVER);
    G_Basic::SetScreenState(ScreenStates::STATE_GAME_END);
}

// The curtain and the result wait together outlast the silence after which the other computer
// gives this one up.
void PlayLoop::Hold(int32_t ms) {
    if (remotes_[0] == nullptr && remotes_[1] == nullptr) return G_Basic::WaitFor(ms);
    const int32_t until = Now() + ms;
    while (Now() < until) {
        int32_t due = until;
        for (RemoteWell* remote : remotes_)
            if (remote) due = std::min(due, remote->NextDue(Now()));
        G_Basic::WaitWake(due);
        for (RemoteWell* remote : remotes_)
            if (remote) remote->KeepInTouch(Now());
    }
}

void PlayLoop::EndGame() {
    for (KeySource* keys : keys_)
        keys->LockAll(true);
    bgm_.StopBGM();
    // When the other side is gone there is nobody to lower the curtain on or to wait for.
    if (gameResult_ != RESULT_CLEARED && gameResult_ != RESULT_ABANDONED) {
        const int32_t loser = gameResult_ == RESULT_WIN_1P ? 1 : 0;
        for (int32_t row = 1; row <= kCurtainRows; ++row) {
            field_.ExecGameover(loser, row);
            field_.PaintField(loser, 0);
            Hold(kCurtainRow);
        }
    }
    if (gameResult_ != RESULT_ABANDONED) {
        // The battle's last screen stays until Enter: it shows the wins as they now stand, and who won.
        if (setup_.GameType == GameSetup::GAME_2P)
            field_.PaintBattleEnd(gameResult_ == RESULT_WIN_1P ? 0 : 1);
        Hold(kResultWait);
    }
    for (KeySource* keys : keys_)
        keys->LockAll(false);
    if (setup_.GameType == GameSetup::GAME_TYPE_A) {
        entryRank_ = score_.EntryScoreA(kModes[static_cast<size_t>(ModeChoice())].scoreMode);
        entered_ = true;
    }
}
