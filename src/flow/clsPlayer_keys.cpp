// clsPlayer: what a key press does on the demo, the menus, the tally, the result and the key configuration
// screen.
#include "base/G_Basic.h"
#include "flow/LobbyScreens.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "input/clsKeyCtrl.h"
#include "score/clsScore.h"
#include "settings/IniFiler.h"
#include "sound/clsBGM.h"

namespace {
constexpr int32_t kTitleItems = 5;
constexpr int32_t kTitleKeyConfigItem = 3;
constexpr int32_t kTitleExitItem = 4;
constexpr int16_t kKeyF2 = 113;
// On the one-player setup screens: watch the best game of the table on show, or the last game.
constexpr int16_t kKeyF5 = 116;
constexpr int16_t kKeyF6 = 117;

// The key configuration screen steers with fixed keys, whatever the key map says.
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeySpace = 32;
constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyDown = 40;
// Its entries: nine of the first player's keys, then seven of the second player's.
constexpr int32_t kConfigEntries = 16;
constexpr int32_t kFirstPlayerEntries = 9;

struct GameKey {
    int32_t plIndex = 0;
    int32_t KeyNumber = 0;
    bool Is(int32_t number) const { return KeyNumber == number; }
    // Enter and turn-left both confirm in the menus.
    bool Confirms() const { return Is(clsKeyCtrl::TK_ENTER) || Is(clsKeyCtrl::TK_LTURN); }
};

GameKey Translate(const clsKeyCtrl& key, int16_t KeyCode) {
    GameKey k;
    key.KeyPush(KeyCode, k.plIndex, k.KeyNumber);
    return k;
}

bool Mapped(const clsKeyCtrl& key, int16_t KeyCode) {
    GameKey k;
    return key.KeyPush(KeyCode, k.plIndex, k.KeyNumber);
}

int32_t Wrap(int32_t value, int32_t count) {
    return (value + count) % count;
}
} // namespace

// The demo's first key leads to the title, or to the key configuration when the key map is
// unusable. The demo loop notices the new state within a frame and draws it.
void clsPlayer::KeyDemo() {
    menuCursor_ = 0;
    if (key_->IsEnableKeyMap()) {
        G_Basic::SetScreenState(STATE_TITLE);
    } else {
        keyWaiting_ = false;
        G_Basic::SetScreenState(STATE_KEYCONFIG);
    }
}

void clsPlayer::KeyTitle(int16_t KeyCode) {
    const GameKey k = Translate(*key_, KeyCode);
    if (k.Is(clsKeyCtrl::TK_UP) || k.Is(clsKeyCtrl::TK_DOWN)) {
        menuCursor_ = Wrap(menuCursor_ + (k.Is(clsKeyCtrl::TK_UP) ? -1 : 1), kTitleItems);
        bgm_->PlaySound(clsBGM::SOUND_MOVE);
    } else if (k.Confirms()) {
        // Items 0..4: A-Style, B-Style, 2P-Battle, key configuration, exit.
        static constexpr int32_t kNextState[] = {STATE_SETUP_A, STATE_SETUP_B, STATE_SETUP_2P,
                                                 STATE_KEYCONFIG};
        if (menuCursor_ == kTitleExitItem) G_Basic::host().CloseWindow();
        if (menuCursor_ > kTitleKeyConfigItem) return;
        G_Basic::SetScreenState(kNextState[menuCursor_]);
        key_->MultiKey(menuCursor_ != 2);
        if (menuCursor_ == kTitleKeyConfigItem) menuCursor_ = 0;
        bgm_->PlaySound(clsBGM::SOUND_ENTER);
        bgm_->StopBGM();
    } else if (KeyCode == kKeyF2) {
        G_Basic::SetScreenState(STATE_KEYCONFIG);
    } else {
        return;
    }
    PlayMain();
}

void clsPlayer::KeyTally(int16_t KeyCode) {
    if (Translate(*key_, KeyCode).Confirms()) G_Basic::SetScreenState(STATE_RESULT);
}

// Back to the setup screen of the game just played, every cursor on its first section; the
// result's own loop draws the network battle's.
void clsPlayer::KeyResult(int16_t KeyCode) {
    if (!Translate(*key_, KeyCode).Confirms()) return;
    if (network_ && lobby_->Connected()) return lobby_->Rematch();
    if (gameType_ >= clsRequire::GAME_TYPE_A && gameType_ <= clsRequire::GAME_2P)
        G_Basic::SetScreenState(STATE_SETUP_A + gameType_ - clsRequire::GAME_TYPE_A);
    require_->SetGameRequire(*score_);
    require_->SetInitIndex();
    bgm_->StopBGM();
    PlayMain();
}

void clsPlayer::KeySetup(int16_t KeyCode) {
    const int32_t state = G_Basic::ScreenState();
    const bool battle = state == STATE_SETUP_2P;
    const GameKey k = Translate(*key_, KeyCode);
    const int32_t pl = k.plIndex;
    const auto startGame = [&] {
        gameType_ = state - STATE_SETUP_A + clsRequire::GAME_TYPE_A;
        G_Basic::SetScreenState(STATE_GAME_START);
        bgm_->PlaySound(clsBGM::SOUND_ENTER);
    };
    const auto toTitle = [&] {
        bgm_->PlayBGM(0, true);
        G_Basic::SetScreenState(STATE_TITLE);
    };
    // The last section of the player's record: music for the one-player screens and the battle's
    // first player, hazard for its second.
    const int32_t lastSection = !battle ? 2 : pl == 0 ? clsRequire::OPPONENT_SECTION : 1;
    // A key of the key map keeps its meaning.
    if (!battle && (KeyCode == kKeyF5 || KeyCode == kKeyF6) && !Mapped(*key_, KeyCode)) {
        WatchFromSetup(KeyCode == kKeyF5);
        return;
    }
    if (battle && (KeyCode == LobbyScreens::KEY_HOST || KeyCode == LobbyScreens::KEY_JOIN) &&
        !Mapped(*key_, KeyCode)) {
        bgm_->PlaySound(clsBGM::SOUND_ENTER);
        if (KeyCode == LobbyScreens::KEY_HOST)
            lobby_->OpenHost(0);
        else
            lobby_->OpenJoin();
        PlayMain();
        return;
    }

    if (k.Is(clsKeyCtrl::TK_UP) || k.Is(clsKeyCtrl::TK_DOWN)) {
        require_->SelectSection(pl, k.Is(clsKeyCtrl::TK_UP) ? -1 : 1);
        bgm_->PlaySound(clsBGM::SOUND_MOVE);
    } else if (k.Is(clsKeyCtrl::TK_LEFT) || k.Is(clsKeyCtrl::TK_RIGHT)) {
        require_->SelectValue(pl, k.Is(clsKeyCtrl::TK_LEFT) ? -1 : 1);
        bgm_->PlaySound(clsBGM::SOUND_MOVE);
        if (battle && pl == 0 && require_->CurIndex(0) == clsRequire::OPPONENT_SECTION)
            require_->WriteOpponent(IniFiler::SettingsPath(G_Basic::DataPath()));
    } else if (k.Is(clsKeyCtrl::TK_ESC)) {
        toTitle();
    } else if (k.Is(clsKeyCtrl::TK_LTURN)) {
        if (require_->CurIndex(pl) != lastSection)
            require_->SelectSection(pl, 1);
        else if (!battle)
            startGame();
    } else if (k.Is(clsKeyCtrl::TK_RTURN)) {
        if (require_->CurIndex(pl) != 0)
            require_->SelectSection(pl, -1);
        else if (!battle)
            toTitle();
    } else if (k.Is(clsKeyCtrl::TK_ENTER)) {
        startGame();
    }

    // The music follows the first player's choice; on the music section only a changed value
    // restarts it.
    if (G_Basic::ScreenState() == state) {
        const int32_t music = require_->CurMusic();
        const int32_t musicSection = battle ? 3 : 2;
        if (music <= 0)
            bgm_->StopBGM();
        else if (require_->CurIndex(0) != musicSection)
            bgm_->PlayBGM(music, false);
        else if (k.Is(clsKeyCtrl::TK_LEFT) || k.Is(clsKeyCtrl::TK_RIGHT))
            bgm_->PlayBGM(music, true);
    }
    PlayMain();
}

void clsPlayer::KeyConfig(int16_t KeyCode) {
    if (keyWaiting_) {
        if (!key_->Enable(KeyCode)) return;
        keyWaiting_ = false;
        key_->SetKey(menuCursor_ / kFirstPlayerEntries, menuCursor_ % kFirstPlayerEntries + 1, KeyCode);
    } else if (KeyCode == kKeyUp || KeyCode == kKeyDown) {
        menuCursor_ = Wrap(menuCursor_ + (KeyCode == kKeyUp ? -1 : 1), kConfigEntries);
    } else if (KeyCode == kKeySpace) {
        keyWaiting_ = true;
    } else if (KeyCode == kKeyEsc) {
        if (G_Basic::MsgBox(G_Basic::Tr("変更前の状態に戻しますか?"), G_Basic::Tr("確認"),
                            Host::Buttons::YesNo, Host::Icon::Warning) == Host::Answer::Yes) {
            key_->LoadKeyMap();
            // A stored map that is itself unusable keeps the player here to mend it.
            if (key_->IsEnableKeyMap()) BackToTitleFromKeyConfig();
        }
    } else if (KeyCode == kKeyEnter) {
        if (key_->IsEnableKeyMap()) {
            G_Basic::MsgBox(G_Basic::Tr("キー情報を変更しました。"), G_Basic::Tr("変更完了"));
            if (const auto saved = key_->SaveKeyMap(); !saved) IniFiler::ReportSaveFailure(saved);
            BackToTitleFromKeyConfig();
        } else if (const std::string blank = key_->FirstBlankCommand(); !blank.empty()) {
            G_Basic::MsgBox(G_Basic::Tr("キーのない操作があります:") + "\r\n" + blank,
                            G_Basic::Tr("無効な設定"), Host::Buttons::Ok, Host::Icon::Warning);
        } else {
            G_Basic::MsgBox(G_Basic::Tr("重複しているキーがあります"), G_Basic::Tr("無効な設定"),
                            Host::Buttons::Ok, Host::Icon::Warning);
        }
    } else {
        return;
    }
    PlayMain();
}

void clsPlayer::BackToTitleFromKeyConfig() {
    menuCursor_ = kTitleKeyConfigItem;
    G_Basic::SetScreenState(STATE_TITLE);
}
