// clsPlayer: what PlayMain draws or runs in each screen state: the demo, the menus and the result tally.
#include "base/G_Basic.h"
#include "flow/LobbyScreens.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "input/clsKeyCtrl.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/clsScore.h"
#include "sound/clsBGM.h"

namespace {
constexpr int32_t kDemoFrameMs = 40;
constexpr int32_t kDemoLastFrame = 360;
// The demo shows the first minute of the best game, however long it ran.
constexpr int32_t kDemoReplayMs = 60'000;
constexpr int32_t kTallyStepMs = 800;
constexpr int32_t kTallySteps = 7;
// The B-Style tally counts the drop points up at this step; the step after it is the result screen.
constexpr int32_t kTallyDropStep = 5;
constexpr int32_t kResultStep = 6;

bool StillIn(int32_t state) {
    return G_Basic::ScreenState() == state;
}

// One turn of the drop-point count: keys get their chance, then a 1 ms nap. False once a key has
// left the tally.
bool TallyBreath() {
    G_Basic::DoEvents();
    G_Basic::SleepFor(1);
    return StillIn(clsPlayer::STATE_TALLY);
}

// Holds a tally step on screen until its deadline, asleep between keys; false when a key cut
// the tally short (noticed a millisecond later, as by a pass every millisecond).
bool HoldTallyStep(int32_t deadline) {
    while (G_Basic::timeGetTime() < deadline) {
        G_Basic::DoEvents();
        if (!StillIn(clsPlayer::STATE_TALLY)) {
            G_Basic::SleepFor(1);
            return false;
        }
        G_Basic::NapUntil(deadline);
    }
    return true;
}
} // namespace

// Passes of 361 frames, each pass on a fresh well; a key press moves the state on and the next
// frame boundary notices it.
void clsPlayer::RunDemo() {
    for (;;) {
        bgm_->PlayBGM(0, false);
        G_Basic::DoEvents();
        field_->SetField(clsField::PLAYMODE_DEMO, 0);
        for (int32_t frame = 0; frame <= kDemoLastFrame; ++frame) {
            const int32_t started = G_Basic::timeGetTime();
            field_->PaintDemo(frame);
            G_Basic::WaitUntil(started + kDemoFrameMs);
            if (!StillIn(STATE_DEMO)) {
                PlayMain();
                return;
            }
        }
        // Between the rounds of letters, the start of the best game there is; a key leaves it as
        // it leaves the demo.
        if (const std::optional<ReplayFile> best = BestReplay()) {
            if (Watch(*best, kDemoReplayMs)) {
                KeyDemo();
                PlayMain();
                return;
            }
            G_Basic::SetScreenState(STATE_DEMO);
        }
    }
}

void clsPlayer::ShowTitle() {
    field_->PaintSelectBaseTop();
    field_->PaintSelectTop(menuCursor_);
    field_->ClassScore(score_.get());
    bgm_->PlayBGM(0, false);
}

// A-Style shows one line more every 800 ms; B-Style does the same up to the drop points, which
// it counts up one a pass. The battle has no tally. Enter or turn-left cuts it short.
void clsPlayer::RunTally() {
    field_->ClassScore(score_.get());
    if (gameType_ == clsRequire::GAME_TYPE_A) {
        for (int32_t step = 0; step < kTallySteps; ++step) {
            const int32_t deadline = G_Basic::timeGetTime() + kTallyStepMs;
            field_->PaintScoreA(step);
            if (!HoldTallyStep(deadline)) break;
        }
    } else if (gameType_ == clsRequire::GAME_TYPE_B) {
        for (int32_t step = 0; step < kTallyDropStep; ++step) {
            const int32_t deadline = G_Basic::timeGetTime() + kTallyStepMs;
            field_->PaintScoreB(step, 0);
            if (!HoldTallyStep(deadline)) break;
        }
        if (StillIn(STATE_TALLY)) {
            field_->PaintScoreB(kTallyDropStep, 0);
            for (int32_t n = 1; !field_->PaintScoreB(kTallyDropStep, n) && TallyBreath(); ++n) {
            }
        }
    }
    G_Basic::SetScreenState(STATE_RESULT);
    PlayMain();
}

// After a battle the last play screen stays, shown once more as it is, so that the window names
// the result as the screen on show (the host names the screen as it presents a frame); across the
// network the connection is kept up meanwhile.
void clsPlayer::ShowResult() {
    if (gameType_ == clsRequire::GAME_TYPE_A) {
        field_->PaintScoreA(kResultStep);
        return;
    }
    if (gameType_ == clsRequire::GAME_TYPE_B) {
        field_->PaintScoreB(kResultStep, 0);
        return;
    }
    if (clsSP* sp = field_->ClassSP()) sp->Flip();
    if (network_ && lobby_->Connected()) lobby_->HoldResult();
}

// States 9, 10 and 11 are the setup screens of game types 1, 2 and 3. Their painters read the
// records through the field, which is handed the scorer here too: a key typed within the demo's
// last frame reaches a setup screen before the title has ever been drawn.
void clsPlayer::ShowSetup() {
    const int32_t type = G_Basic::ScreenState() - STATE_SETUP_A + clsRequire::GAME_TYPE_A;
    field_->ClassScore(score_.get());
    require_->SetGameType(type);
    require_->SetGameRequire(*score_);
    if (type == clsRequire::GAME_2P) {
        field_->PaintSelectBase2P();
        field_->PaintSelect2P(*require_);
    } else {
        field_->PaintSelectBase1P();
        if (type == clsRequire::GAME_TYPE_A)
            field_->PaintSelectA(*require_);
        else
            field_->PaintSelectB(*require_);
    }
    if (require_->CurMusic() != 0)
        bgm_->PlayBGM(require_->CurMusic(), false);
    else
        bgm_->StopBGM();
}

void clsPlayer::ShowKeyConfig() {
    key_->PaintConfig(menuCursor_, keyWaiting_);
}
