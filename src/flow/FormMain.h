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

    // The window's size as a whole multiple of 640 x 480 ("Scale" in the "WINDOW" section).
    static constexpr int32_t SCALE_MIN = 1;
    static constexpr int32_t SCALE_MAX = 4;

    // Shows the window: reads the "WINDOW" settings, runs Form_Load and a first Form_Resize,
    // starts fullscreen when the settings ask for it, and presents the back buffer.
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
    // The largest factor up to scale_ at which the window with this frame fits the screen.
    int FittingScale(int frameWidth, int frameHeight);

    ModuleMain& module_;
    int scale_ = SCALE_MIN;
    Surface picBack_{CLIENT_WIDTH, CLIENT_HEIGHT};
    Surface picSprite_{432, 122};
    std::array<Surface, 7> picWall_{
        Surface{CLIENT_WIDTH, CLIENT_HEIGHT}, Surface{CLIENT_WIDTH, CLIENT_HEIGHT},
        Surface{CLIENT_WIDTH, CLIENT_HEIGHT}, Surface{CLIENT_WIDTH, CLIENT_HEIGHT},
        Surface{CLIENT_WIDTH, CLIENT_HEIGHT}, Surface{CLIENT_WIDTH, CLIENT_HEIGHT},
        Surface{CLIENT_WIDTH, CLIENT_HEIGHT}};
};
