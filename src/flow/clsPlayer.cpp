// clsPlayer: construction, collaborators, shutdown, the dispatch of PlayMain and KeyPush, and
// the game of screen state 4.
#include "flow/clsPlayer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/G_Basic.h"
#include "flow/BattleTexts.h"
#include "flow/LobbyScreens.h"
#include "flow/NetworkOpponent.h"
#include "flow/clsRequire.h"
#include "input/clsKeyCtrl.h"
#include "rules/ComputerKeys.h"
#include "rules/HeldKeySource.h"
#include "rules/LocalOpponent.h"
#include "rules/ReplayGame.h"
#include "rules/ReplayRecorder.h"
#include "rules/clsField.h"
#include "score/ReplayShelf.h"
#include "score/ReplayTexts.h"
#include "score/clsScore.h"
#include "settings/IniFiler.h"
#include "sound/clsBGM.h"

clsPlayer::clsPlayer(bool firstStart)
    : scorePath_(G_Basic::DataPath() + "score.dat"), score_(std::make_unique<clsScore>()) {
    // A file that cannot be read leaves nothing of itself in the tables. Records missing where
    // the game has run before are told once; writing the empty tables keeps later starts quiet.
    if (firstStart || !score_->LoadScore(scorePath_)) {
        score_->ResetScore();
        std::error_code ec;
        if (!std::filesystem::exists(scorePath_, ec) && !ec) score_->SaveScore(scorePath_);
    }
    field_ = std::make_unique<clsField>();
    require_ = std::make_unique<clsRequire>();
    require_->ReadOpponent(IniFiler::SettingsPath(G_Basic::DataPath()));
    bgm_ = std::make_unique<clsBGM>(G_Basic::AppPath(), G_Basic::DataPath());
    loop_ = std::make_unique<PlayLoop>(*field_, *score_, *bgm_);
    lobby_ = std::make_unique<LobbyScreens>(*this, *field_, *require_, *score_, *bgm_);
    for (int32_t p = 0; p < 2; ++p) {
        auto& opponent = opponents_[static_cast<size_t>(p)];
        opponent = std::make_unique<LocalOpponent>(*score_, p);
        loop_->OpponentOf(p, *opponent);
    }
}

clsPlayer::~clsPlayer() = default;

void clsPlayer::ClassSP(clsSP* sp) {
    field_->ClassSP(sp);
}

void clsPlayer::classKEY(clsKeyCtrl* key) {
    key_ = key;
    lobby_->ClassKey(key);
    for (int32_t p = 0; p < 2; ++p)
        heldKeys_[static_cast<size_t>(p)] = std::make_unique<HeldKeySource>(*key, p);
    recorder_ = std::make_unique<ReplayRecorder>(hostClock_, *heldKeys_[0], *heldKeys_[1]);
    // Its choices need not repeat from run to run: a replay keeps the keys it held.
    computer_ = std::make_unique<ComputerKeys>(*field_, *score_, 1, require_->CurComputer(),
                                               static_cast<uint32_t>(G_Basic::timeGetTime()));
    for (int32_t p = 0; p < 2; ++p)
        loop_->KeysFrom(p, recorder_->Keys(p));
    loop_->ClockFrom(recorder_.get());
}

void clsPlayer::NetworkBattle(BattleSession* session) {
    session_ = session;
    network_ = session ? std::make_unique<NetworkOpponent>(*session, *field_, *score_) : nullptr;
    if (network_)
        loop_->OpponentOf(0, *network_);
    else
        loop_->OpponentOf(0, *opponents_[0]);
    loop_->RemoteOf(1, network_.get());
}

void clsPlayer::ClsTerminate() {
    if (bgm_) bgm_->ClsTerminate();
    // The other side is told that this one is gone.
    if (lobby_) lobby_->Leave();
    lobby_.reset();
    // The loop and its seams hold on to the objects below.
    loop_.reset();
    network_.reset();
    opponents_ = {};
    recorder_.reset();
    computer_.reset();
    heldKeys_ = {};
    bgm_.reset();
    score_.reset();
    field_.reset();
    require_.reset();
    key_ = nullptr;
}

void clsPlayer::PlayMain() {
    switch (G_Basic::ScreenState()) {
    case STATE_DEMO:
        RunDemo();
        break;
    case STATE_TITLE:
        ShowTitle();
        break;
    case STATE_GAME_START:
        PlayGame();
        break;
    case STATE_TALLY:
        RunTally();
        break;
    case STATE_RESULT:
        ShowResult();
        break;
    case STATE_SETUP_A:
    case STATE_SETUP_B:
    case STATE_SETUP_2P:
        ShowSetup();
        break;
    case STATE_KEYCONFIG:
        ShowKeyConfig();
        break;
    case STATE_NET_HOST:
    case STATE_NET_JOIN:
    case STATE_NET_CONNECT:
    case STATE_NET_SETUP:
        lobby_->Run();
        break;
    default:
        break;
    }
}

void clsPlayer::KeyPush(int16_t KeyCode, bool UpDown) {
    if (watching_ != nullptr) {
        int32_t plIndex = 0;
        int32_t KeyNumber = 0;
        if (UpDown && key_->KeyPush(KeyCode, plIndex, KeyNumber)) watching_->Stop();
        return;
    }
    // Only a running game cares about releases.
    if (!UpDown && G_Basic::ScreenState() != STATE_GAME_RUN) return;
    switch (G_Basic::ScreenState()) {
    case STATE_DEMO:
        KeyDemo();
        break;
    case STATE_TITLE:
        KeyTitle(KeyCode);
        break;
    case STATE_GAME_RUN:
        KeyGame(KeyCode, UpDown);
        break;
    case STATE_TALLY:
        KeyTally(KeyCode);
        break;
    case STATE_RESULT:
        KeyResult(KeyCode);
        break;
    case STATE_SETUP_A:
    case STATE_SETUP_B:
    case STATE_SETUP_2P:
        KeySetup(KeyCode);
        break;
    case STATE_KEYCONFIG:
        KeyConfig(KeyCode);
        break;
    case STATE_NET_HOST:
    case STATE_NET_JOIN:
    case STATE_NET_CONNECT:
    case STATE_NET_SETUP:
        lobby_->Key(KeyCode);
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
    loop_->Pause(false);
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
        // The other computer's game goes on: a battle across the network has no pause, and Esc
        // leaves it, even while its end is being agreed.
        if (!network_)
            loop_->Pause(true);
        else if (session_ != nullptr && UpDown)
            session_->Leave();
        break;
    default:
        break;
    }
}

void clsPlayer::PlayGame() {
    const GameSetup setup = ChosenSetup();
    SeatSecondPlayer();
    recorder_->Start(setup);
    // The other well of a network battle was played elsewhere: the replay keeps what it showed.
    if (network_) network_->TapeTo(recorder_->TapeOtherSide());
    loop_->Run(setup);
    const ReplayFile replay = recorder_->Finish(loop_->GameResult(), *field_, *score_);
    // A battle left or lost to the network has no result a replay can keep.
    if (loop_->GameResult() != RESULT_ABANDONED) KeepReplay(replay);
    // The rank the game took in the tables as saved, merged with what another copy of the game
    // may have saved meanwhile.
    require_->RankEntry(loop_->EnteredRecords() ? score_->EntryRank() : 0);
    if (loop_->GameResult() == RESULT_ABANDONED) {
        // The other side is gone (or this one left): say why and go back to the battle's setup,
        // no win counted.
        if (const std::string why = BattleTexts::Ended(*session_); !why.empty())
            G_Basic::MsgBox(why, BattleTexts::Caption(), Host::Buttons::Ok, Host::Icon::Warning);
        lobby_->Leave();
        G_Basic::SetScreenState(STATE_SETUP_2P);
    } else if (gameType_ == clsRequire::GAME_TYPE_B && loop_->GameResult() == RESULT_ENDED) {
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

void clsPlayer::WatchReplay(const ReplayFile& replay, int32_t backState) {
    Watch(replay);
    G_Basic::SetScreenState(backState);
    PlayMain();
}

bool clsPlayer::Watch(const ReplayFile& replay, int32_t showMs) {
    ReplayGame game(replay, *field_, *bgm_, ReplayGame::Pace::AsPlayed);
    game.ShowAtMost(showMs);
    watching_ = &game;
    struct Unwatch {
        clsPlayer& player;
        ~Unwatch() { player.watching_ = nullptr; }
    } unwatch{*this};
    game.Run();
    bgm_->PlayBGM(0, true);
    return game.Stopped();
}

// The A-Style table whose first entry scored most, of those whose first entry has a replay; only
// that one is read whole.
std::optional<ReplayFile> clsPlayer::BestReplay() const {
    const ReplayShelf shelf(scorePath_);
    std::optional<ReplayShelf::Table> best;
    for (int32_t column = 0; column < 5; ++column) {
        const ReplayShelf::Table table{clsRequire::GAME_TYPE_A, column, 0, 0};
        if (shelf.HasEntry(table, 0, *score_) &&
            (!best || score_->GetScoreA(0, column) > score_->GetScoreA(0, best->column)))
            best = table;
    }
    if (!best) return std::nullopt;
    return shelf.Entry(*best, 0, *score_);
}

void clsPlayer::WatchFromSetup(bool best) {
    const int32_t state = G_Basic::ScreenState();
    const ReplayShelf shelf(scorePath_);
    std::optional<ReplayFile> replay;
    if (best) {
        const ReplayShelf::Table table =
            state == STATE_SETUP_A
                ? ReplayShelf::Table{clsRequire::GAME_TYPE_A, std::max(0, require_->CurMode()), 0, 0}
                : ReplayShelf::Table{clsRequire::GAME_TYPE_B, 0, require_->CurLV(0), require_->CurHazard(0)};
        replay = shelf.Entry(table, 0, *score_);
        if (!replay) TellNoReplay({});
    } else {
        ReplayFile::Decoded last = shelf.Last();
        if (!last.replay)
            TellNoReplay(last.refusal == ReplayFile::Refusal::Unreadable
                             ? std::string()
                             : ReplayFile::Describe(last.refusal));
        replay = std::move(last.replay);
    }
    if (replay) WatchReplay(*replay, state);
}

// F5 or F6 finding nothing to watch says so, and why when a file was there but refused.
void clsPlayer::TellNoReplay(const std::string& why) {
    G_Basic::MsgBox(why.empty() ? G_Basic::Tr(ReplayTexts::kNone)
                                : G_Basic::Tr(ReplayTexts::kNone) + "\r\n" + why,
                    "falKRIM", Host::Buttons::Ok, Host::Icon::Warning);
}

void clsPlayer::SeatSecondPlayer() {
    const bool battle = gameType_ == clsRequire::GAME_2P && !network_;
    const bool computer = battle && require_->CurComputer() > 0;
    if (computer) computer_->Strength(require_->CurComputer());
    recorder_->KeysFrom(1, computer ? static_cast<KeySource&>(*computer_) : *heldKeys_[1]);
    if (!battle || computer == versusComputer_) return;
    for (int32_t p = 0; p < 2; ++p) {
        const int32_t wins = score_->WinNum2P(p);
        score_->WinNum2P(p, otherWins_[static_cast<size_t>(p)]);
        otherWins_[static_cast<size_t>(p)] = wins;
    }
    versusComputer_ = computer;
}

// The last game is saved on its own; a game entered in the records waits with them for their save,
// which puts its replay on the shelf before it writes the records.
void clsPlayer::KeepReplay(const ReplayFile& replay) const {
    const ReplayShelf shelf(scorePath_);
    if (const AtomicFile::Result kept = shelf.KeepLast(replay); !kept)
        ReplayShelf::TellNotSaved(shelf.LastPath(), kept);
    if (!loop_->EnteredRecords()) return;
    if (ReplayShelf::TableOf(replay.GetSetup(), replay.GetResult())) score_->AttachReplay(replay.Encode());
    score_->SaveScore(scorePath_);
}

GameSetup clsPlayer::ChosenSetup() const {
    return network_ ? lobby_->BattleSetup(LocalSetup()) : LocalSetup();
}

GameSetup clsPlayer::LocalSetup() const {
    GameSetup setup{.GameType = gameType_,
                    .Mode = require_->CurMode(),
                    .Line = require_->CurLine(),
                    .Music = require_->CurMusic(),
                    .RepeatDelay = key_->RepeatDelay()};
    for (int32_t p = 0; p < 2; ++p) {
        setup.Level[static_cast<size_t>(p)] = require_->CurLV(p);
        setup.Hazard[static_cast<size_t>(p)] = require_->CurHazard(p);
    }
    return setup;
}
