// Start-up, the idle event wait and the orderly shutdown.
#include "flow/ModuleMain.h"

#include <filesystem>

#include "base/G_Basic.h"
#include "flow/LobbyScreens.h"
#include "flow/WindowClosed.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "host/Host.h"
#include "input/clsKeyCtrl.h"
#include "render/clsSP.h"
#include "settings/IniFiler.h"
#include "settings/Language.h"

ModuleMain::ModuleMain(Host& host) : hostScope_(host), form_(*this) {}

ModuleMain::~ModuleMain() {
    TerminateObjects();
}

int ModuleMain::Main() {
    return Run([this] { StartObjects(); });
}

int ModuleMain::HostBattle(uint16_t port) {
    return Run([this, port] {
        CreateObjects();
        player_->Lobby().OpenHost(port);
        player_->PlayMain();
    });
}

int ModuleMain::JoinBattle(const std::string& address) {
    return Run([this, address] {
        CreateObjects();
        // An address that cannot be reached leaves the player on the 2P-Battle setup screen.
        G_Basic::SetScreenState(clsPlayer::STATE_SETUP_2P);
        player_->Lobby().Connect(address);
        player_->PlayMain();
    });
}

int ModuleMain::VersusComputer(int32_t strength) {
    return Run([this, strength] {
        CreateObjects();
        player_->Require()->SetComputer(strength);
        keyCtrl_->MultiKey(false);
        G_Basic::SetScreenState(clsPlayer::STATE_SETUP_2P);
        player_->PlayMain();
    });
}

int ModuleMain::Run(const std::function<void()>& open) {
    G_Basic::BeginTimerPeriod();
    G_Basic::Randomize();
    try {
        form_.Show();
        G_Basic::DoEvents();
        open();
        // From here the program is driven by window events alone.
        for (;;)
            G_Basic::host().WaitEvents();
    } catch (const WindowClosed&) {
    }
    TerminateObjects();
    G_Basic::EndTimerPeriod();
    return 0;
}

int ModuleMain::Watch(const ReplayFile& replay) {
    G_Basic::BeginTimerPeriod();
    try {
        form_.Show();
        G_Basic::DoEvents();
        CreateObjects();
        player_->WatchReplay(replay, clsPlayer::STATE_STARTUP);
    } catch (const WindowClosed&) {
    }
    TerminateObjects();
    G_Basic::EndTimerPeriod();
    return 0;
}

void ModuleMain::StartObjects() {
    CreateObjects();
    // The demo runs until a key moves the program on.
    G_Basic::SetScreenState(clsPlayer::STATE_DEMO);
    player_->PlayMain();
}

void ModuleMain::CreateObjects() {
    G_Basic::SetScreenState(clsPlayer::STATE_STARTUP);
    // Before anything that may show a text: loading the records may already put up a box.
    catalogScope_ = std::make_unique<G_Basic::CatalogScope>(Language::Chosen(G_Basic::DataPath()));
    sp_ = std::make_unique<clsSP>();
    std::array<Surface*, 10> surfaces{};
    form_.SetPictureBox(surfaces);
    sp_->SetPictureBox(surfaces);
    // Told before the key controller writes the settings file.
    const bool firstStart = FirstStart();
    keyCtrl_ = std::make_unique<clsKeyCtrl>();
    keyCtrl_->ClassSP(sp_.get());
    // Loading the records may show a message box: nothing has been drawn yet.
    player_ = std::make_unique<clsPlayer>(firstStart);
    player_->ClassSP(sp_.get());
    player_->classKEY(keyCtrl_.get());
    G_Basic::host().SetPadKeys(
        [this](int player, Host::PadCommand command) { return PadKey(player, command); });
}

// A folder that holds neither the settings nor the records: nothing is missing there yet.
bool ModuleMain::FirstStart() {
    std::error_code ec;
    const std::string data = G_Basic::DataPath();
    return !std::filesystem::exists(IniFiler::SettingsPath(data), ec) && !ec &&
           !std::filesystem::exists(data + "score.dat", ec) && !ec;
}

// Keys can arrive while the window is shown, before the player controller exists.
void ModuleMain::ForwardKey(int16_t KeyCode, bool UpDown) {
    if (player_) player_->KeyPush(KeyCode, UpDown);
}

// Pads send the keys the map holds at each press; the key configuration screen waits for a
// keyboard key, so there they send nothing.
int16_t ModuleMain::PadKey(int player, Host::PadCommand command) const {
    if (!keyCtrl_ || G_Basic::ScreenState() == clsPlayer::STATE_KEYCONFIG) return 0;
    return keyCtrl_->PadKey(player, static_cast<int32_t>(command) + clsKeyCtrl::TK_LEFT);
}

void ModuleMain::TerminateObjects() {
    if (terminated_) return;
    terminated_ = true;
    // The player controller first, then the painter, then the key controller.
    if (player_) player_->ClsTerminate();
    player_.reset();
    G_Basic::host().SetPadKeys(nullptr);
    sp_.reset();
    keyCtrl_.reset();
}
