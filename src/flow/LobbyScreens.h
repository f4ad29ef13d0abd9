// LobbyScreens: the network battle as a player meets it: hosting, joining, its own setup screen,
// and the connection kept up between battles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/BattleLobby.h"
#include "flow/NetHostView.h"
#include "flow/NetSettings.h"
#include "flow/NetSetupView.h"
#include "rules/GameSetup.h"

class clsBGM;
class clsField;
class clsKeyCtrl;
class clsPlayer;
class clsRequire;
class clsScore;

// Each screen runs a loop that keeps the connection serviced (the other side takes silence for
// a cable cut), draws itself again when what it shows has changed, and leaves when a key or the
// connection moved the screen state on. Keys only change state; the loop acts on them. A battle
// is played by the player controller from inside the setup screen's loop, which takes over
// again once the battle's result has been left. Whatever breaks the connection is told in a
// message box, and the player is back on the 2P-Battle setup screen.
class LobbyScreens {
  public:
    // Hosting, joining and typing keys.
    static constexpr int16_t KEY_HOST = 114; // F3
    static constexpr int16_t KEY_JOIN = 115; // F4
    static constexpr int16_t KEY_BACKSPACE = 8;

    LobbyScreens(clsPlayer& player, clsField& field, clsRequire& require, clsScore& score, clsBGM& bgm);
    ~LobbyScreens();
    void ClassKey(clsKeyCtrl* key) { key_ = key; }

    // Each sets the screen state of the screen it opens; the caller draws it with PlayMain.
    // Hosting on port (0: the Port setting) stays on the 2P-Battle setup screen when the port
    // cannot be had; so does joining an address that cannot be reached.
    void OpenHost(uint16_t port);
    void OpenJoin();
    // HOST or HOST:PORT, the Port setting when none is written.
    void Connect(const std::string& address);

    // PlayMain and KeyPush of the screen states STATE_NET_HOST to STATE_NET_SETUP.
    void Run();
    void Key(int16_t KeyCode);

    // A connection is up: from hosting or joining until it is left or lost.
    bool Connected() { return lobby_.Session() != nullptr; }
    // The result screen of a network battle, kept until Enter with the connection serviced.
    void HoldResult();
    // Enter on that result: a rematch asked for, and back to the network setup screen.
    void Rematch();
    // The choices a network battle about to start is played with, from those of the 2P-Battle
    // screen (the timing of the keys, say).
    GameSetup BattleSetup(GameSetup setup);
    // Leaves the connection: the local battle's wins come back.
    void Leave();

  private:
    static bool Mine(int32_t state);
    // One query for battles on the local network; the answers gather in the lobby.
    void Search();
    // One pass of the loop over the connection; false when the state moved on.
    bool Step(int32_t state);
    void Paint(int32_t state);
    // When the screen's loop must pass again at the latest.
    int32_t NextDue(int32_t state);
    void KeyJoin(int16_t KeyCode);
    void KeySetup(int16_t KeyCode);
    void MoveSection(int32_t dy);
    // The setup screen's track, from its start when restart.
    void PlayMusic(bool restart);
    // Into the setup screen once both sides have greeted; the first time for a connection it
    // puts the wins at nought.
    void EnterSetup();
    void StartBattle();
    // The connection broke: the reason, then the 2P-Battle setup screen.
    void Lost(const std::string& why);
    void BackToBattleSetup();
    NetSetupView SetupView();
    NetHostView HostView() const;
    BattleMessage::Setup OurSetup() const;
    bool IsHost();
    // The join screen's list: each battle found as HOST:PORT.
    std::vector<std::string> FoundTexts() const;

    clsPlayer& player_;
    clsField& field_;
    clsRequire& require_;
    clsScore& score_;
    clsBGM& bgm_;
    clsKeyCtrl* key_ = nullptr;
    BattleLobby lobby_;
    NetSettings settings_;

    // What the screen on show was last drawn with.
    int32_t paintedState_ = 0;
    std::optional<NetSetupView> paintedSetup_;
    std::vector<std::string> paintedFound_;
    bool paintedSearching_ = false;
    // Hosting: this computer's addresses, when hosting began and what the screen last showed.
    std::vector<std::string> addresses_;
    int32_t hostAt_ = 0;
    std::optional<NetHostView> paintedHost_;
    // Joining: the search's start, the battle picked (-1: the typed address) and the typed text.
    int32_t searchAt_ = 0;
    int32_t pick_ = -1;
    std::string typed_;
    // Connecting: where to.
    std::string target_;
    // The setup screen.
    bool confirmed_ = false;
    // The local battle's wins, kept while a connection counts its own.
    std::optional<std::array<int32_t, 2>> localWins_;
};
