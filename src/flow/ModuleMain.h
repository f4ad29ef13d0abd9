// Program start-up and shutdown: owns the window and the program-wide objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/G_Basic.h"
#include "flow/FormMain.h"
#include "host/Host.h"

class clsSP;
class clsKeyCtrl;
class clsPlayer;
class ReplayFile;

class ModuleMain {
  public:
    explicit ModuleMain(Host& host);
    ~ModuleMain();

    // Runs the program until its window closes; returns the exit status.
    int Main();
    // The same, opening on a network battle instead of the demo: hosting on a port (0: the Port
    // setting), or connecting to HOST[:PORT].
    int HostBattle(uint16_t port);
    int JoinBattle(const std::string& address);
    // The same, opening on the 2P-Battle setup with the computer as player 2 at strength 1..9.
    int VersusComputer(int32_t strength);
    // Shows one replay in the window, then ends; returns the exit status.
    int Watch(const ReplayFile& replay);
    // The program-wide objects, and then the demo.
    void StartObjects();
    void CreateObjects();
    static bool FirstStart();
    // A key event of the window, for the player controller.
    void ForwardKey(int16_t KeyCode, bool UpDown);
    void TerminateObjects();
    // The player controller, while the program runs.
    clsPlayer* Player() const { return player_.get(); }

  private:
    // Main with what opens the program once its objects exist.
    int Run(const std::function<void()>& open);
    int16_t PadKey(int player, Host::PadCommand command) const;

    // The host is handed out from here for as long as the program runs.
    G_Basic::HostScope hostScope_;
    FormMain form_;
    // The player's language, chosen at start-up for the whole run.
    std::unique_ptr<G_Basic::CatalogScope> catalogScope_;
    // The program-wide objects, released by TerminateObjects.
    std::unique_ptr<clsSP> sp_;
    std::unique_ptr<clsKeyCtrl> keyCtrl_;
    std::unique_ptr<clsPlayer> player_;
    bool terminated_ = false;
};
