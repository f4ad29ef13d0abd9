// The real executable's first start in an empty folder, seen from outside: the settings file it leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "DefaultKeyFile.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

TEST(Smoke, FirstStartLeavesExactlyTheKeySection) {
    SmokeProcess game;
    ASSERT_FALSE(std::filesystem::exists(game.Folder() / "falKRIM.ini"));
    // A true first start: no records either.
    std::filesystem::remove(game.Folder() / "score.dat");
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    // The window shows before start-up creates the program's objects; close once they are made.
    const auto settings = game.Folder() / "falKRIM.ini";
    EXPECT_TRUE(game.WaitFor([&] { return std::filesystem::exists(settings); }));
    // Then it tells that there are no records yet, and waits for the answer.
    ASSERT_TRUE(game.CloseBox("Falkrim2")) << "no box about the missing records appeared";
    game.SendDeleteWindow(*window);
    ASSERT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";

    std::ifstream in(settings, std::ios::binary);
    ASSERT_TRUE(in) << "no falKRIM.ini in " << game.Folder();
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, kDefaultKeyFile);
}

} // namespace
