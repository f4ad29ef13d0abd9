// Program start-up and shutdown: owns the window and the program-wide objects.
#pragma once

#include <cstdint>
#include <memory>

#include "flow/FormMain.h"

class Host;
class clsSP;
class clsKeyCtrl;
class clsPlayer;

class ModuleMain {
public:
    explicit ModuleMain(Host& host);
    ~ModuleMain();

    // Runs the program until its window closes; returns the exit status.
    int Main();
    void StartObjects();
    // A key event of the window, for the player controller.
    void ForwardKey(int16_t KeyCode, bool UpDown);
    // The title menu's exit: closes the window, which ends the program.
    void CloseWindow();
    void TerminateObjects();
    // The player controller, while the program runs.
    clsPlayer* Player() const { return player_.get(); }

private:
    Host& host_;
    FormMain form_;
    // The program-wide objects, released by TerminateObjects.
    std::unique_ptr<clsSP> sp_;
    std::unique_ptr<clsKeyCtrl> keyCtrl_;
    std::unique_ptr<clsPlayer> player_;
    bool terminated_ = false;
};
