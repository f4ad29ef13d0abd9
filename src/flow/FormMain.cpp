// Window sizing and event forwarding of the game window.
#include "flow/FormMain.h"

#include <algorithm>
#include <string>

#include "base/G_Basic.h"
#include "flow/ModuleMain.h"
#include "flow/WindowClosed.h"
#include "host/EmbeddedAssets.h"
#include "host/Host.h"
#include "settings/IniFiler.h"

FormMain::FormMain(ModuleMain& module) : module_(module) {}

void FormMain::Show() {
    Host& host = G_Basic::host();
    host.SetEvents(this);
    IniFiler ini;
    ini.FilePath(IniFiler::SettingsPath(G_Basic::DataPath()));
    ini.Section("WINDOW");
    scale_ = std::clamp(ini.GetValue("Scale"), SCALE_MIN, SCALE_MAX);
    Form_Load();
    Form_Resize();
    if (ini.GetValue("Fullscreen") == 1) host.SetFullscreen(true);
    host.Present(picBack_);
}

// Keeps the client area at 640 x 480 times the scale and centres the window; the frame is
// measured afresh each time, as window managers differ. In fullscreen the host keeps the window.
void FormMain::Form_Load() {
    Host& host = G_Basic::host();
    const Host::Rect outer = host.WindowRect();
    const Host::Size client = host.ClientSize();
    const int frameWidth = outer.width - client.width;
    const int frameHeight = outer.height - client.height;
    const int scale = FittingScale(frameWidth, frameHeight);
    const int width = CLIENT_WIDTH * scale + frameWidth;
    const int height = CLIENT_HEIGHT * scale + frameHeight;
    const Host::Size screen = host.ScreenSize();
    const Host::Rect target{(screen.width - width) / 2, (screen.height - height) / 2, width, height};
    if (target.left != outer.left || target.top != outer.top || target.width != outer.width ||
        target.height != outer.height)
        host.MoveWindow(target);
}

void FormMain::Form_Resize() {
    Form_Load();
}

// A scale too large for the screen would put the window's edges out of reach.
int FormMain::FittingScale(int frameWidth, int frameHeight) {
    const Host::Size screen = G_Basic::host().ScreenSize();
    int scale = scale_;
    while (scale > SCALE_MIN && (CLIENT_WIDTH * scale + frameWidth > screen.width ||
                                 CLIENT_HEIGHT * scale + frameHeight > screen.height))
        --scale;
    return scale;
}

void FormMain::Form_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
    module_.ForwardKey(KeyCode, true);
}

void FormMain::Form_KeyUp(int16_t KeyCode, int16_t /*Shift*/) {
    module_.ForwardKey(KeyCode, false);
}

// The shutdown itself runs in ModuleMain::Main once every nested wait has unwound, so no object
// is released while one of its own calls is still on the stack.
void FormMain::Form_Unload() {
    G_Basic::host().SetEvents(nullptr);
    throw WindowClosed{};
}

// The painter never lets events in while it draws, so the back buffer always holds a finished frame.
void FormMain::Repaint() {
    G_Basic::host().Present(picBack_);
    G_Basic::host().DoEvents();
}

void FormMain::SetPictureBox(std::array<Surface*, 10>& surfaces) {
    LoadBuiltInArt();
    surfaces[0] = nullptr;
    surfaces[1] = &picBack_;
    surfaces[2] = &picSprite_;
    LoadReplacementWallpapers();
    for (size_t i = 0; i < picWall_.size(); ++i)
        surfaces[3 + i] = &picWall_[i];
}

// The art is compiled in; a picture that will not decode leaves its surface black.
void FormMain::LoadBuiltInArt() {
    if (auto sheet = Surface::Load(EmbeddedAssets::Find("sprite.bmp"))) picSprite_ = std::move(*sheet);
    for (size_t i = 0; i < picWall_.size(); ++i)
        if (auto wall = Surface::Load(EmbeddedAssets::Find("wallpaper" + std::to_string(i) + ".jpg")))
            picWall_[i] = std::move(*wall);
}

// "Picture1" .. "Picture6" replace wallpapers 0..5 for this run, stretched to the full screen.
// Any key that does not lead to a picture leaves its wallpaper as built in, without a word.
void FormMain::LoadReplacementWallpapers() {
    IniFiler ini;
    ini.FilePath(IniFiler::SettingsPath(G_Basic::DataPath()));
    ini.Section("PIC");
    for (int n = 1; n <= 6; ++n) {
        const std::string value =
            IniFiler::ResolvePath(ini.GetString("Picture" + std::to_string(n)), G_Basic::DataPath());
        if (value.empty()) continue;
        // Takes the size of whatever picture it loads.
        const std::optional<Surface> picture = Surface::Load(value);
        if (!picture) continue;
        picWall_[static_cast<size_t>(n - 1)].StretchHalftone(*picture, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT);
    }
}
