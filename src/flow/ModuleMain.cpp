// Start-up, the idle event wait and the orderly shutdown.
#include "flow/ModuleMain.h"

#include "base/G_Basic.h"
#include "flow/WindowClosed.h"
#include "flow/clsPlayer.h"
#include "host/Host.h"
#include "input/clsKeyCtrl.h"
#include "render/clsSP.h"

ModuleMain::ModuleMain(Host& host) : host_(host), form_(*this, host) { G_Basic::SetHost(&host); }

ModuleMain::~ModuleMain() { TerminateObjects(); }

int ModuleMain::Main() {
    G_Basic::BeginTimerPeriod();
    G_Basic::Randomize();
    try {
        form_.Show();
        G_Basic::DoEvents();
        StartObjects();
        // From here the program is driven by window events alone.
        for (;;) host_.WaitEvents();
    } catch (const WindowClosed&) {
    }
    TerminateObjects();
    G_Basic::EndTimerPeriod();
    return 0;
}

void ModuleMain::StartObjects() {
    G_Basic::SetScreenState(0);
    sp_ = std::make_unique<clsSP>();
    std::array<Surface*, 10> surfaces{};
    form_.SetPictureBox(surfaces);
    sp_->SetPictureBox(surfaces);
    keyCtrl_ = std::make_unique<clsKeyCtrl>();
    keyCtrl_->ClassSP(sp_.get());
    host_.SetPadKeys([this](int player, Host::PadCommand command) { return PadKey(player, command); });
    G_Basic::SetScreenState(1);
    // Until the screens exist, the menus' wallpaper stands in for them.
    sp_->WallIndex(6);
    sp_->PaintWall();
    sp_->Flip();
}

void ModuleMain::ForwardKey(int16_t /*KeyCode*/, bool /*UpDown*/) {}

// Pads send the keys the map holds at each press; the key configuration screen waits for a
// keyboard key, so there they send nothing.
int16_t ModuleMain::PadKey(int player, Host::PadCommand command) const {
    if (!keyCtrl_ || G_Basic::ScreenState() == clsPlayer::STATE_KEYCONFIG) return 0;
    return keyCtrl_->PadKey(player, static_cast<int32_t>(command) + clsKeyCtrl::TK_LEFT);
}

void ModuleMain::CloseWindow() { form_.Unload(); }

void ModuleMain::TerminateObjects() {
    if (terminated_) return;
    terminated_ = true;
    // The player controller first (once it exists), then the painter, then the key controller.
    host_.SetPadKeys(nullptr);
    sp_.reset();
    keyCtrl_.reset();
}
