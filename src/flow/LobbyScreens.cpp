// LobbyScreens: the loops, keys and transitions of the network battle's screens.
#include "flow/LobbyScreens.h"

#include "base/G_Basic.h"
#include "flow/BattleTexts.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "host/BattleBeacon.h"
#include "input/clsKeyCtrl.h"
#include "rules/clsField.h"
#include "score/clsScore.h"
#include "sound/clsBGM.h"

namespace {

using P = clsPlayer;

// Answers to a search come within this; after it the join screen says what it found. While it
// found nothing it asks again now and then, for a battle hosted meanwhile.
constexpr int32_t kSearchMs = 1000;
// Join screen timing: Paint shows "searching" for kSearchMs after each Search, and Step searches
// again after kSearchAgainMs while nothing has been found; NextDue wakes the loop at both times.
constexpr int32_t kSearchAgainMs = 3000;
// The hosting screen says what the router did within this; a mapping made later still shows.
constexpr int32_t kRouterWaitMs = 1800;
// KeyJoin stops adding characters once the typed line reaches this length; the six beyond MAX_HOST
// leave room for ':' and a port of up to five digits.
constexpr size_t kMaxTyped = BattleAddress::MAX_HOST + 6;
// Cursor indices of the setup screen's sections, compared with require_.CurIndex(0) by
// MoveSection, KeySetup and PlayMain's music restart.
constexpr int32_t kLineSection = 2;
constexpr int32_t kMusicSection = 3;

// The join screen steers with fixed keys, as letters and digits are typed there.
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyDown = 40;

// The character a key types into an address, as a US keyboard has it; ':' is the key of ';'
// with or without Shift, as ';' has no place in an address.
std::optional<char> Typed(int16_t KeyCode) {
    // Letter keys come as capitals and give lower case: 'H' (72) types 'h'.
    if (KeyCode >= 'A' && KeyCode <= 'Z') return static_cast<char>(KeyCode - 'A' + 'a');
    if (KeyCode >= '0' && KeyCode <= '9') return static_cast<char>(KeyCode);
    // The range 96..105 maps onto the digits in order: 100 types '4'.
    if (KeyCode >= 96 && KeyCode <= 105) return static_cast<char>('0' + KeyCode - 96);
    switch (KeyCode) {
    case 110:
    case 190:
        return '.';
    case 186:
        return ':';
    case 189:
        return '-';
    default:
        return std::nullopt;
    }
}

// A key handler or Lost may have set another screen state during the pass; Step reports that
// through this.
bool StillIn(int32_t state) {
    return G_Basic::ScreenState() == state;
}

} // namespace

LobbyScreens::LobbyScreens(clsPlayer& player, clsField& field, clsRequire& require, clsScore& score,
                           clsBGM& bgm)
    : player_(player), field_(field), require_(require), score_(score), bgm_(bgm) {}

LobbyScreens::~LobbyScreens() = default;

// Relies on the network screen states lying together from STATE_NET_HOST to STATE_NET_SETUP; Run
// leaves its loop for any state outside them.
bool LobbyScreens::Mine(int32_t state) {
    return state >= P::STATE_NET_HOST && state <= P::STATE_NET_SETUP;
}

void LobbyScreens::OpenHost(uint16_t port) {
    settings_ = NetSettings::Read();
    // Port 0 falls back to the Port setting. On failure the screen state never becomes
    // STATE_NET_HOST.
    if (!lobby_.Host(port != 0 ? port : settings_.port, settings_.queryPort, settings_.portMapping)) {
        G_Basic::MsgBox(lobby_.Problem(), BattleTexts::Caption(), Host::Buttons::Ok, Host::Icon::Warning);
        BackToBattleSetup();
        return;
    }
    // The addresses are read once per hosting; hostAt_ starts the router wait, and resetting
    // paintedHost_ makes the first paint draw in full.
    addresses_ = BattleBeacon::LocalAddresses();
    hostAt_ = G_Basic::timeGetTime();
    paintedHost_.reset();
    G_Basic::SetScreenState(P::STATE_NET_HOST);
}

void LobbyScreens::OpenJoin() {
    settings_ = NetSettings::Read();
    // Searching before the state is set gives the join screen a fresh searchAt_; pick_ -1 puts the
    // cursor on the address line, while typed_ keeps what was typed before.
    Search();
    pick_ = -1;
    G_Basic::SetScreenState(P::STATE_NET_JOIN);
}

void LobbyScreens::Search() {
    lobby_.Search(settings_.queryAddress, settings_.queryPort);
    searchAt_ = G_Basic::timeGetTime();
}

void LobbyScreens::Connect(const std::string& address) {
    settings_ = NetSettings::Read();
    // An address without a port takes settings_.port.
    const std::optional<BattleAddress> parsed = BattleAddress::Parse(address, settings_.port);
    if (!parsed) {
        G_Basic::MsgBox(G_Basic::Tr("アドレスが正しくありません:") + " " + address, BattleTexts::Caption(),
                        Host::Buttons::Ok, Host::Icon::Warning);
        return;
    }
    // A failed join goes through Lost: message, leaving, and back to the 2P-Battle setup screen.
    if (!lobby_.Join(*parsed)) {
        Lost(lobby_.Problem());
        return;
    }
    target_ = parsed->Text();
    G_Basic::SetScreenState(P::STATE_NET_CONNECT);
}

void LobbyScreens::Run() {
    paintedState_ = 0;
    for (;;) {
        const int32_t state = G_Basic::ScreenState();
        if (state == P::STATE_GAME_START) {
            // The battle, its end and its result; back here once the result is left.
            player_.PlayMain();
            paintedState_ = 0;
            continue;
        }
        if (!Mine(state)) break;
        // A moved state skips paint and wait, so the next pass handles the new state at once.
        if (!Step(state)) continue;
        Paint(state);
        G_Basic::WaitWake(NextDue(state));
    }
    // Hands the new state, outside this loop's range, to the player controller.
    player_.PlayMain();
}

bool LobbyScreens::Step(int32_t state) {
    // Serviced first, so answers and messages that arrived count before any check below.
    lobby_.Service(G_Basic::timeGetTime());
    BattleSession* session = lobby_.Session();
    if (state == P::STATE_NET_JOIN) {
        // The join screen changes state only through keys, so this pass always goes on to paint.
        if (lobby_.Found().empty() && G_Basic::timeGetTime() - searchAt_ >= kSearchAgainMs) Search();
        return true;
    }
    // Lost has set STATE_SETUP_2P, so false keeps the loop from painting a network screen.
    if (!lobby_.Problem().empty()) {
        Lost(lobby_.Problem());
        return false;
    }
    // Hosting with no guest yet, or connecting before a session exists: stay and wait.
    if (!session) return StillIn(state);
    // The hosting and connecting screens move into setup as soon as the session is past Greeting.
    const bool greeted = session->State() != BattleSession::Phase::Greeting;
    if (state != P::STATE_NET_SETUP) {
        if (greeted) EnterSetup();
        return StillIn(state);
    }
    // Our choices go to the session on every pass of the Setup phase, so each change reaches it.
    if (session->State() == BattleSession::Phase::Setup) session->SetOurSetup(OurSetup());
    if (session->TakeStart()) StartBattle();
    return StillIn(state);
}

// Keys and what the network brings wake the wait at once; the join screen's search also has times
// of its own.
int32_t LobbyScreens::NextDue(int32_t state) {
    // Starts from the lobby's time and takes the earliest of this screen's own times still ahead.
    // Comparisons use differences: with now 10000, searchAt_ 9500 and the lobby at 12000, 10500
    // wins and 12500 is later, so due becomes 10500.
    const int32_t now = G_Basic::timeGetTime();
    int32_t due = lobby_.NextDue(now);
    std::vector<int32_t> times;
    if (state == P::STATE_NET_JOIN) times = {searchAt_ + kSearchMs, searchAt_ + kSearchAgainMs};
    if (state == P::STATE_NET_HOST) times = {hostAt_ + kRouterWaitMs};
    for (const int32_t at : times)
        if (at - now > 0 && at - due < 0) due = at;
    return due;
}

NetHostView LobbyScreens::HostView() const {
    using Router = NetHostView::Router;
    NetHostView view;
    view.port = lobby_.Port();
    view.addresses = addresses_;
    const std::optional<PortMapper::Outcome> mapping = lobby_.Mapping();
    // Without a mapping outcome the view shows no router state.
    if (!mapping) return view;
    switch (mapping->state) {
    case PortMapper::State::Asking:
        // Asking reads as NoAnswer after kRouterWaitMs; a later Mapped outcome still replaces it,
        // since each paint builds the view afresh.
        view.router = G_Basic::timeGetTime() - hostAt_ < kRouterWaitMs ? Router::Asking : Router::NoAnswer;
        break;
    case PortMapper::State::Mapped:
        view.router = Router::Mapped;
        view.outside = BattleAddress{mapping->address, mapping->port}.Text();
        view.outsidePrivate = mapping->privateAddress;
        break;
    case PortMapper::State::NoRouter:
        view.router = Router::NoAnswer;
        break;
    }
    return view;
}

void LobbyScreens::Paint(int32_t state) {
    // Fresh when the last paint was of another state, or when Run or KeyJoin zeroed paintedState_.
    const bool fresh = paintedState_ != state;
    paintedState_ = state;
    switch (state) {
    case P::STATE_NET_HOST: {
        NetHostView view = HostView();
        if (!fresh && paintedHost_ == view) break;
        field_.PaintNetHost(view);
        paintedHost_ = std::move(view);
        break;
    }
    case P::STATE_NET_JOIN: {
        // Searching flips to false kSearchMs after a search, which alone forces a redraw; NextDue
        // wakes the loop for it.
        const bool searching = G_Basic::timeGetTime() - searchAt_ < kSearchMs;
        std::vector<std::string> found = FoundTexts();
        if (!fresh && found == paintedFound_ && searching == paintedSearching_) break;
        field_.PaintNetJoin(found, pick_, typed_, searching);
        paintedFound_ = std::move(found);
        paintedSearching_ = searching;
        break;
    }
    case P::STATE_NET_CONNECT:
        // The connecting screen's text never changes, so it is drawn once per entry.
        if (fresh) field_.PaintNetConnect(target_);
        break;
    case P::STATE_NET_SETUP: {
        const NetSetupView view = SetupView();
        if (!fresh && paintedSetup_ == view) break;
        field_.PaintNetSetup(view);
        paintedSetup_ = view;
        break;
    }
    default:
        break;
    }
}

std::vector<std::string> LobbyScreens::FoundTexts() const {
    std::vector<std::string> texts;
    for (const BattleBeacon::Battle& battle : lobby_.Found())
        texts.push_back(BattleAddress{battle.address, battle.port}.Text());
    return texts;
}

void LobbyScreens::Key(int16_t KeyCode) {
    const int32_t state = G_Basic::ScreenState();
    if (state == P::STATE_NET_JOIN) return KeyJoin(KeyCode);
    if (state == P::STATE_NET_SETUP) return KeySetup(KeyCode);
    int32_t plIndex = 0, KeyNumber = 0;
    const bool mapped = key_->KeyPush(KeyCode, plIndex, KeyNumber);
    // Esc leaves whether it arrives as the raw key or as any player's mapped TK_ESC.
    if (KeyCode == kKeyEsc || (mapped && KeyNumber == clsKeyCtrl::TK_ESC)) {
        Leave();
        BackToBattleSetup();
    }
}

void LobbyScreens::KeyJoin(int16_t KeyCode) {
    const int32_t found = static_cast<int32_t>(lobby_.Found().size());
    // Typing and backspace both return the cursor to the address line.
    if (const std::optional<char> c = Typed(KeyCode)) {
        if (typed_.size() < kMaxTyped) typed_ += *c;
        pick_ = -1;
    } else if (KeyCode == KEY_BACKSPACE) {
        if (!typed_.empty()) typed_.pop_back();
        pick_ = -1;
    } else if (KeyCode == kKeyUp || KeyCode == kKeyDown) {
        // The found battles, then the address line, round and round.
        const int32_t places = found + 1;
        // With 2 battles found, places is 3 and the address line is place 2: Down gives (2+1+3)%3
        // = 0, the first battle; Up gives 1, the last; Up again from battle 0 gives 2, back to the
        // address line (-1).
        const int32_t at = pick_ < 0 ? found : pick_;
        const int32_t next = (at + (KeyCode == kKeyUp ? -1 : 1) + places) % places;
        pick_ = next == found ? -1 : next;
        bgm_.PlaySound(clsBGM::SOUND_MOVE);
    } else if (KeyCode == kKeyEnter) {
        bgm_.PlaySound(clsBGM::SOUND_ENTER);
        // found was taken from the same list FoundTexts reads, with no servicing between, so pick_
        // indexes it.
        if (pick_ >= 0 && pick_ < found)
            Connect(FoundTexts()[static_cast<size_t>(pick_)]);
        else
            Connect(typed_);
    } else if (KeyCode == kKeyEsc) {
        BackToBattleSetup();
    } else {
        return;
    }
    // The loop draws again what changed; the typed line and the pick change nothing it compares.
    paintedState_ = 0;
}

void LobbyScreens::KeySetup(int16_t KeyCode) {
    int32_t plIndex = 0, KeyNumber = 0;
    // Only mapped keys of the first player act; other players' keys are ignored.
    if (!key_->KeyPush(KeyCode, plIndex, KeyNumber) || plIndex != 0) return;
    if (KeyNumber == clsKeyCtrl::TK_ESC) {
        Leave();
        BackToBattleSetup();
        return;
    }
    // A confirmation is final.
    if (confirmed_) return;
    // Only a value change restarts the track, and only when the music section is the one under the
    // cursor.
    const bool value = KeyNumber == clsKeyCtrl::TK_LEFT || KeyNumber == clsKeyCtrl::TK_RIGHT;
    switch (KeyNumber) {
    case clsKeyCtrl::TK_UP:
    case clsKeyCtrl::TK_DOWN:
        MoveSection(KeyNumber == clsKeyCtrl::TK_UP ? -1 : 1);
        bgm_.PlaySound(clsBGM::SOUND_MOVE);
        break;
    case clsKeyCtrl::TK_LEFT:
    case clsKeyCtrl::TK_RIGHT:
        require_.SelectValue(0, KeyNumber == clsKeyCtrl::TK_LEFT ? -1 : 1);
        bgm_.PlaySound(clsBGM::SOUND_MOVE);
        break;
    case clsKeyCtrl::TK_LTURN:
        // The turn keys step sections without wrapping: LTURN stops at the music section, RTURN at
        // the first.
        if (require_.CurIndex(0) != kMusicSection) MoveSection(1);
        break;
    case clsKeyCtrl::TK_RTURN:
        if (require_.CurIndex(0) != 0) MoveSection(-1);
        break;
    case clsKeyCtrl::TK_ENTER:
        confirmed_ = true;
        bgm_.PlaySound(clsBGM::SOUND_ENTER);
        break;
    default:
        return;
    }
    // As on the 2P-Battle setup screen, a changed track restarts at once.
    PlayMusic(value && require_.CurIndex(0) == kMusicSection);
}

void LobbyScreens::PlayMusic(bool restart) {
    const int32_t music = require_.CurMusic();
    if (music <= 0)
        bgm_.StopBGM();
    else
        bgm_.PlayBGM(music, restart);
}

// The guest's cursor passes over the line goal, which is the host's to set.
void LobbyScreens::MoveSection(int32_t dy) {
    require_.SelectSection(0, dy);
    // Example: a guest on section 1 pressing down lands on 2, the line goal, and is moved on to 3.
    if (require_.CurIndex(0) == kLineSection && !IsHost()) require_.SelectSection(0, dy);
}

bool LobbyScreens::IsHost() {
    return lobby_.Session() && lobby_.Session()->Side() == BattleSession::Role::Host;
}

void LobbyScreens::EnterSetup() {
    // The local wins are saved only on the first entry for a connection; rematches keep counting
    // the connection's wins until Leave restores them.
    if (!localWins_) {
        localWins_ = {score_.WinNum2P(0), score_.WinNum2P(1)};
        score_.WinNum2P(0, 0);
        score_.WinNum2P(1, 0);
    }
    key_->MultiKey(false);
    require_.SetGameType(clsRequire::GAME_2P);
    // A new setup starts with the cursor reset and nothing confirmed.
    require_.SetInitIndex();
    confirmed_ = false;
    PlayMusic(false);
    G_Basic::SetScreenState(P::STATE_NET_SETUP);
}

void LobbyScreens::StartBattle() {
    player_.GameType(clsRequire::GAME_2P);
    // The player controller plays over this session; Leave hands it nullptr again.
    player_.NetworkBattle(lobby_.Session());
    bgm_.PlaySound(clsBGM::SOUND_ENTER);
    G_Basic::SetScreenState(P::STATE_GAME_START);
}

void LobbyScreens::HoldResult() {
    // No painting here: the result screen stays as drawn while the connection is serviced, until a
    // key moves the state on or Lost does.
    while (StillIn(P::STATE_RESULT)) {
        lobby_.Service(G_Basic::timeGetTime());
        if (!lobby_.Problem().empty()) return Lost(lobby_.Problem());
        G_Basic::WaitWake(NextDue(P::STATE_RESULT));
    }
}

void LobbyScreens::Rematch() {
    // With no session no rematch is asked for, yet the setup screen still opens.
    if (BattleSession* session = lobby_.Session()) session->AskRematch();
    require_.SetInitIndex();
    confirmed_ = false;
    PlayMusic(true);
    G_Basic::SetScreenState(P::STATE_NET_SETUP);
}

GameSetup LobbyScreens::BattleSetup(GameSetup setup) {
    const BattleSession* session = lobby_.Session();
    if (!session) return setup;
    const BattleMessage::Setup ours = OurSetup();
    const BattleMessage::Setup& theirs = session->TheirSetup();
    const bool host = session->Side() == BattleSession::Role::Host;
    setup.GameType = GameSetup::GAME_2P;
    // Index 0 is always this side's choice, index 1 the other side's.
    setup.Level = {ours.level, theirs.level};
    setup.Hazard = {ours.hazard, theirs.hazard};
    // The line goal is always the host's.
    setup.Line = host ? ours.goal : theirs.goal;
    // The host's track where this side has it too.
    setup.Music = host || !bgm_.HasMusic(theirs.music) ? ours.music : theirs.music;
    return setup;
}

BattleMessage::Setup LobbyScreens::OurSetup() const {
    // Each choice is narrowed to one byte; confirmed_ travels with them.
    return {static_cast<uint8_t>(require_.CurLV(0)), static_cast<uint8_t>(require_.CurHazard(0)),
            static_cast<uint8_t>(require_.CurLine()), static_cast<uint8_t>(require_.CurMusic()), confirmed_};
}

NetSetupView LobbyScreens::SetupView() {
    NetSetupView view;
    BattleSession* session = lobby_.Session();
    view.host = IsHost();
    view.cursor = require_.CurIndex(0);
    view.ours = OurSetup();
    // Outside the Setup phase, stage and theirs keep NetSetupView's defaults.
    if (session && session->State() == BattleSession::Phase::Setup) {
        view.stage = NetSetupView::Stage::Choosing;
        view.theirs = session->TheirSetup();
    }
    // The guest sees the host's goal in place of its own.
    if (!view.host) view.ours.goal = view.theirs.goal;
    // While connected these are the connection's wins, zeroed by EnterSetup.
    view.wins = {score_.WinNum2P(0), score_.WinNum2P(1)};
    return view;
}

void LobbyScreens::Lost(const std::string& why) {
    G_Basic::MsgBox(why, BattleTexts::Caption(), Host::Buttons::Ok, Host::Icon::Warning);
    // Leaving first restores the local wins before the 2P-Battle screen shows them.
    Leave();
    BackToBattleSetup();
}

// The command line may have come here past the title, which sets each player's keys apart.
void LobbyScreens::BackToBattleSetup() {
    key_->MultiKey(false);
    G_Basic::SetScreenState(P::STATE_SETUP_2P);
}

void LobbyScreens::Leave() {
    // The player controller lets go of the session before the lobby leaves it.
    player_.NetworkBattle(nullptr);
    lobby_.Leave();
    // Restored only when EnterSetup saved them; a connection lost before setup leaves the wins
    // untouched.
    if (localWins_) {
        score_.WinNum2P(0, (*localWins_)[0]);
        score_.WinNum2P(1, (*localWins_)[1]);
        localWins_.reset();
    }
}
