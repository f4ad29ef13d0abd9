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

// A true first start (no settings, no records) writes both and tells nothing: no box ever shows.
TEST(Smoke, FirstStartLeavesExactlyTheKeySectionAndShowsNoBox) {
    SmokeProcess game;
    ASSERT_FALSE(std::filesystem::exists(game.Folder() / "falKRIM.ini"));
    std::filesystem::remove(game.Folder() / "score.dat");
    ASSERT_TRUE(game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    // The window shows before start-up creates the program's objects; the records are written
    // last, after the point where a box about them would show.
    const auto settings = game.Folder() / "falKRIM.ini";
    EXPECT_TRUE(game.WaitFor([&] { return std::filesystem::exists(game.Folder() / "score.dat"); }));
    EXPECT_FALSE(game.Shows("Falkrim2")) << "a first start told of missing records";
    game.SendDeleteWindow(*window);
    ASSERT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";

    std::ifstream in(settings, std::ios::binary);
    ASSERT_TRUE(in) << "no falKRIM.ini in " << game.Folder();
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, kDefaultKeyFile);
}

} // namespace
