// Gamepads on the real host, fed through SDL's virtual game controllers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KeyRecorder.h"
#include "host/SdlHost.h"

namespace {

using C = Host::PadCommand;

class SdlHostPads : public ::testing::Test {
  protected:
    // The hint must be set before any pad is plugged, since it decides whether SDL reports their
    // input here at all.
    void SetUp() override {
        // SDL drops pad presses while no window of the program has the keyboard focus, and the
        // dummy driver's window never gets it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Every key the host sends ends up in recorder.seen as text: "+" for a press and "-" for a
        // release, followed by the code.
        host.SetEvents(&recorder);
        // Player 0's commands send 10 + command, player 1's 20 + command.
        host.SetPadKeys(
            [](int player, C c) { return static_cast<int16_t>(10 * (player + 1) + static_cast<int>(c)); });
    }
    // A virtual pad with every button and axis of a game controller, opened by the host.
    SDL_Joystick* Plug(int& index) {
        // The index returned is the device index that is needed later to detach the pad.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        // Pumping lets the host see the new device and open it. SDL_JoystickFromInstanceID only
        // finds opened joysticks, so it returns null if the host has not opened the pad, and the
        // tests assert against that.
        Pump();
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
    // Clears earlier records, then runs several rounds of the host's event loop so that a virtual
    // pad change is turned into events and handled. It returns only the keys sent during those
    // rounds.
    std::vector<std::string> Pump() {
        recorder.seen.clear();
        for (int i = 0; i < 3; ++i)
            host.DoEvents();
        return recorder.seen;
    }
    using Keys = std::vector<std::string>;

    SdlHost host;
    KeyRecorder recorder;
};

TEST_F(SdlHostPads, ButtonsAndStickReachTheGameAsTheMappedKeysOfEachPlayer) {
    int first = -1, second = -1;
    SDL_Joystick* one = Plug(first);
    SDL_Joystick* two = Plug(second);
    ASSERT_NE(one, nullptr) << SDL_GetError();
    ASSERT_NE(two, nullptr) << SDL_GetError();
    // Players follow plugging order: the first pad is player 0 and the second is player 1.
    EXPECT_EQ(host.PadPlayer(SDL_JoystickInstanceID(one)), 0);
    EXPECT_EQ(host.PadPlayer(SDL_JoystickInstanceID(two)), 1);

    // X and Y both give 16, so two buttons may share one command. Each press is released before
    // the next one is checked.
    const struct {
        SDL_GameControllerButton button;
        int code; // of player 0; player 1's is 10 more
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 10}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 11},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13},
        {SDL_CONTROLLER_BUTTON_A, 14},         {SDL_CONTROLLER_BUTTON_B, 15},
        {SDL_CONTROLLER_BUTTON_X, 16},         {SDL_CONTROLLER_BUTTON_Y, 16},
        {SDL_CONTROLLER_BUTTON_START, 17},     {SDL_CONTROLLER_BUTTON_BACK, 18},
    };
    for (const auto& b : buttons) {
        SDL_JoystickSetVirtualButton(one, b.button, 1);
        EXPECT_EQ(Pump(), Keys{"+" + std::to_string(b.code)}) << b.button;
        SDL_JoystickSetVirtualButton(one, b.button, 0);
        EXPECT_EQ(Pump(), Keys{"-" + std::to_string(b.code)}) << b.button;
    }
    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_GUIDE, 1);
    EXPECT_EQ(Pump(), Keys{}) << "a button without a command sends nothing";

    // Stick directions act like the d-pad. On player 1's pad, LEFTX at 30000 gives 21, which is 20
    // plus the d-pad right command 1, and LEFTY at -30000 gives 22, up.
    SDL_JoystickSetVirtualAxis(two, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(Pump(), Keys{"+21"});
    SDL_JoystickSetVirtualAxis(two, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(Pump(), Keys{"+22"});
    SDL_JoystickSetVirtualAxis(two, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(two, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(Pump(), (Keys{"-21", "-22"}));

    SDL_JoystickDetachVirtual(first);
    SDL_JoystickDetachVirtual(second);
    Pump();
}

TEST_F(SdlHostPads, UnpluggingAPadWhileItsButtonsAreHeldReleasesThem) {
    int index = -1;
    SDL_Joystick* pad = Plug(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    // Pressing X and pushing the stick down arrive in one pump. They are sorted because the test
    // does not fix their order.
    Keys held = Pump();
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (Keys{"+13", "+16"}));
    // Detaching while both are held must send both releases and drop the pad's player, which then
    // reads back as -1.
    SDL_JoystickDetachVirtual(index);
    Keys released = Pump();
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (Keys{"-13", "-16"}));
    EXPECT_EQ(host.PadPlayer(id), -1);
}

} // namespace
