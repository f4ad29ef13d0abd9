// clsPlayer: construction, collaborators, shutdown, and the dispatch of PlayMain and KeyPush.
#include "flow/clsPlayer.h"

#include "base/G_Basic.h"
#include "flow/clsRequire.h"
#include "input/clsKeyCtrl.h"
#include "rules/clsField.h"
#include "score/clsScore.h"
#include "sound/clsBGM.h"

clsPlayer::clsPlayer() : scorePath_(G_Basic::AppPath() + "score.dat"), score_(std::make_unique<clsScore>()) {
    // A file that cannot be read leaves nothing of itself in the tables.
    if (!score_->LoadScore(scorePath_)) score_->ResetScore();
    field_ = std::make_unique<clsField>();
    require_ = std::make_unique<clsRequire>();
    bgm_ = std::make_unique<clsBGM>(G_Basic::AppPath());
}

clsPlayer::~clsPlayer() = default;

void clsPlayer::ClassSP(clsSP* sp) {
    field_->ClassSP(sp);
}

void clsPlayer::ClsTerminate() {
    if (bgm_) bgm_->ClsTerminate();
    bgm_.reset();
    score_.reset();
    field_.reset();
    require_.reset();
    key_ = nullptr;
}

void clsPlayer::PlayMain() {
    switch (G_Basic::ScreenState()) {
    case STATE_GAME_START:
        PlayGame();
        break;
    default:
        break;
    }
}

void clsPlayer::KeyPush(int16_t KeyCode, bool UpDown) {
    // Only a running game cares about releases.
    if (!UpDown && G_Basic::ScreenState() != STATE_GAME_RUN) return;
    switch (G_Basic::ScreenState()) {
    case STATE_GAME_RUN:
        KeyGame(KeyCode, UpDown);
        break;
    default:
        break;
    }
}

// Any mapped key event cancels a pause request, so Esc pauses on its press and on its release,
// and touching any other key resumes.
void clsPlayer::KeyGame(int16_t KeyCode, bool UpDown) {
    int32_t plIndex = 0;
    int32_t KeyNumber = 0;
    if (!key_->KeyPush(KeyCode, plIndex, KeyNumber)) return;
    PlayerClock& clock = clocks_[0];
    clock.Paused = false;
    switch (KeyNumber) {
    case clsKeyCtrl::TK_LEFT:
    case clsKeyCtrl::TK_RIGHT:
    case clsKeyCtrl::TK_LTURN:
    case clsKeyCtrl::TK_RTURN:
    case clsKeyCtrl::TK_DOWN:
    case clsKeyCtrl::TK_FALL:
        key_->SetKeyPress(plIndex, KeyNumber, UpDown);
        break;
    case clsKeyCtrl::TK_ESC:
        clock.Paused = true;
        break;
    default:
        break;
    }
}
