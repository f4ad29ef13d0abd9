// Window sizing and event forwarding of the game window.
#include "flow/FormMain.h"

#include "flow/ModuleMain.h"
#include "flow/WindowClosed.h"
#include "host/Host.h"

FormMain::FormMain(ModuleMain& module, Host& host) : module_(module), host_(host) {}

void FormMain::Show() {
    host_.SetEvents(this);
    Form_Load();
    Form_Resize();
    host_.Present(picBack_);
}

void FormMain::Unload() { Form_Unload(); }

// Keeps the client area at 640 x 480 and centres the window; the frame is measured afresh each
// time, as window managers differ.
void FormMain::Form_Load() {
    const Host::Rect outer = host_.WindowRect();
    const Host::Size client = host_.ClientSize();
    const int frameWidth = outer.width - client.width;
    const int frameHeight = outer.height - client.height;
    const int width = CLIENT_WIDTH + frameWidth;
    const int height = CLIENT_HEIGHT + frameHeight;
    const Host::Size screen = host_.ScreenSize();
    const Host::Rect target{(screen.width - width) / 2, (screen.height - height) / 2, width, height};
    if (target.left != outer.left || target.top != outer.top || target.width != outer.width ||
        target.height != outer.height)
        host_.MoveWindow(target);
}

void FormMain::Form_Resize() { Form_Load(); }

void FormMain::Form_KeyDown(int16_t KeyCode, int16_t /*Shift*/) { module_.ForwardKey(KeyCode, true); }

void FormMain::Form_KeyUp(int16_t KeyCode, int16_t /*Shift*/) { module_.ForwardKey(KeyCode, false); }

// The shutdown itself runs in ModuleMain::Main once every nested wait has unwound, so no object
// is released while one of its own calls is still on the stack.
void FormMain::Form_Unload() {
    host_.SetEvents(nullptr);
    throw WindowClosed{};
}

void FormMain::Repaint() { host_.Present(picBack_); }
