// Showing: the assertion that a real window comes to show a screen, with a picture of what it showed instead.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

// The screen's name as the failure message gives it.
inline std::string ScreenName(std::optional<int32_t> screen) {
    using S = ScreenStates;
    if (!screen) return "nothing named yet";
    switch (*screen) {
    case S::STATE_STARTUP:
        return "start-up";
    case S::STATE_DEMO:
        return "demo";
    case S::STATE_TITLE:
        return "title";
    case S::STATE_GAME_START:
        return "game start";
    case S::STATE_GAME_RUN:
        return "game";
    case S::STATE_GAME_END:
        return "game end";
    case S::STATE_TALLY:
        return "tally";
    case S::STATE_RESULT:
        return "result";
    case S::STATE_SETUP_A:
        return "A-Style setup";
    case S::STATE_SETUP_B:
        return "B-Style setup";
    case S::STATE_SETUP_2P:
        return "2P-Battle setup";
    case S::STATE_NET_HOST:
        return "hosting";
    case S::STATE_NET_JOIN:
        return "join";
    case S::STATE_NET_CONNECT:
        return "connecting";
    case S::STATE_NET_SETUP:
        return "network battle setup";
    case S::STATE_KEYCONFIG:
        return "key configuration";
    default:
        return "screen " + std::to_string(*screen);
    }
}

// Waits up to `limit` for the window to show the screen (a ScreenStates value), read from the
// window as the game names it. When it does not come, the failure names the screen seen instead
// and keeps a picture of the window as screen_missed_<test>_<screen>.png in the build folder.
inline ::testing::AssertionResult Showing(SmokeProcess& game, Window w, int32_t screen,
                                          std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    std::optional<int32_t> seen;
    if (SmokeProcess::WaitUpTo(limit, [&] { return (seen = game.Screen(w)) == screen; }))
        return ::testing::AssertionSuccess();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a test (a benchmark's pair of copies) the picture is named by the screen alone.
    std::string name = "missed_";
    if (test) name += std::string(test->test_suite_name()) + "_" + test->name() + "_";
    name += std::to_string(screen);
    for (char& c : name)
        if (c == '/') c = '_';
    const bool shot = !SmokeProcess::Shot(w, name).empty();
    return ::testing::AssertionFailure()
           << "waited " << std::chrono::duration_cast<std::chrono::seconds>(limit).count()
           << " s for the screen \"" << ScreenName(screen) << "\"; the window showed \"" << ScreenName(seen)
           << "\" (picture: "
           << (shot ? std::string(FALKRIM_BINARY_DIR) + "/screen_" + name + ".png"
                    : "no picture could be taken")
           << ")";
}
