// The single game window: its sizing, its key, close and repaint events, and its surfaces.
#pragma once

#include <array>
#include <cstdint>

#include "host/HostEvents.h"
#include "host/Surface.h"

class ModuleMain;

class FormMain : public HostEvents {
public:
    static constexpr int CLIENT_WIDTH = 640;
    static constexpr int CLIENT_HEIGHT = 480;

    explicit FormMain(ModuleMain& module);

    // Shows the window: runs Form_Load and a first Form_Resize, and presents the back buffer.
    void Show();

    // Window events.
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t KeyCode, int16_t Shift);
    void Form_KeyUp(int16_t KeyCode, int16_t Shift);
    [[noreturn]] void Form_Unload();

    // Fills the painter's surface array (entry 0, the visible surface, is the window itself and
    // stays null): back buffer, sprite sheet and wallpapers 0..6, the built-in art first, then
    // the replacements the settings file names for wallpapers 0..5. Called once, at start-up.
    void SetPictureBox(std::array<Surface*, 10>& surfaces);

    // HostEvents
    void KeyDown(int16_t keyCode, int16_t shift) override { Form_KeyDown(keyCode, shift); }
    void KeyUp(int16_t keyCode, int16_t shift) override { Form_KeyUp(keyCode, shift); }
    void CloseRequested() override { Form_Unload(); }
    void Resized() override { Form_Resize(); }
    void Repaint() override;

private:
    void LoadBuiltInArt();
    void LoadReplacementWallpapers();

    ModuleMain& module_;
    Surface picBack_{CLIENT_WIDTH, CLIENT_HEIGHT};
    Surface picSprite_{432, 122};
    std::array<Surface, 7> picWall_{Surface{CLIENT_WIDTH, CLIENT_HEIGHT}, Surface{CLIENT_WIDTH, CLIENT_HEIGHT},
                                    Surface{CLIENT_WIDTH, CLIENT_HEIGHT}, Surface{CLIENT_WIDTH, CLIENT_HEIGHT},
                                    Surface{CLIENT_WIDTH, CLIENT_HEIGHT}, Surface{CLIENT_WIDTH, CLIENT_HEIGHT},
                                    Surface{CLIENT_WIDTH, CLIENT_HEIGHT}};
};
