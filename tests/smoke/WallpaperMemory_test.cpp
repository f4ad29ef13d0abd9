// The real executable's peak memory with a huge wallpaper file that is no picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "DefaultKeyFile.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

// The game's peak resident memory once start-up has loaded the wallpapers: the box about the
// missing records comes after them, and the peak is read while it is shown.
std::optional<long> PeakAfterStartUp(const std::string& picSection, bool garbage) {
    SmokeProcess game;
    std::ofstream(game.Folder() / "falKRIM.ini", std::ios::binary) << kDefaultKeyFile << picSection;
    if (garbage) {
        // 150 MB that is no picture: noise in front, where a header would stand, and a hole after.
        std::mt19937 noise(150);
        std::string head(4096, '\0');
        for (char& c : head)
            c = static_cast<char>(noise());
        std::ofstream(game.Folder() / "garbage.jpg", std::ios::binary) << head;
        std::filesystem::resize_file(game.Folder() / "garbage.jpg", 150u << 20);
    }
    std::filesystem::remove(game.Folder() / "score.dat"); // the settings file says it ran here before
    if (!game.Start() || !game.FindWindow()) return std::nullopt;
    const std::optional<Window> box = game.FindWindow("Falkrim2");
    if (!box) return std::nullopt;
    const std::optional<long> peak = game.PeakMemoryKb();
    game.SendDeleteWindow(*box);
    if (const auto window = game.FindWindow()) game.SendDeleteWindow(*window);
    game.WaitExit(10s);
    return peak;
}

TEST(Smoke, AHugeWallpaperFileThatIsNoPictureCostsNoMemoryOfItsSize) {
    const std::optional<long> plain = PeakAfterStartUp("", false);
    const std::optional<long> garbage = PeakAfterStartUp("[PIC]\nPicture1=.\\garbage.jpg\n", true);
    ASSERT_TRUE(plain && garbage) << "the game did not reach its records box";
    std::printf("peak memory: %ld kB without a wallpaper setting, %ld kB with a 150 MB garbage wallpaper\n",
                *plain, *garbage);
    EXPECT_LT(*garbage - *plain, 20 * 1024);
}

} // namespace
