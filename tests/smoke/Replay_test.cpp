// A game played by keys in the real window, its replay checked from the command line and watched
// in the window again to the same end.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"
#include <X11/Xutil.h>
#include <sys/wait.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The play area: the well (ten cells of 16 pixels across, twenty down) and the panels beside it
// with the next piece, level, lines and score.
constexpr int kWellX = 240, kWellY = 80, kWellWidth = 160, kCell = 16, kRows = 20;

std::vector<unsigned long> Pixels(Display* display, Window w, int x, int y, int width, int height) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            pixels.push_back(XGetPixel(image, i, j));
    XDestroyImage(image);
    return pixels;
}

std::vector<unsigned long> WellRow(Display* display, Window w, int row) {
    return Pixels(display, w, kWellX + 1, kWellY + row * kCell, kWellWidth - 2, kCell);
}

// The curtain at the end of a game fills every row of the well alike; a well in play has blocks
// at the bottom that its top row lacks.
bool Curtained(Display* display, Window w) {
    const std::vector<unsigned long> top = WellRow(display, w, 0);
    return !top.empty() && top == WellRow(display, w, kRows - 1);
}

// Waits until the well shows a game in play and then the curtain over it.
template <class Step> bool UntilCurtain(Display* display, Window w, Step step) {
    bool playing = false;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        const bool curtained = Curtained(display, w);
        if (playing && curtained) return true;
        playing |= !curtained;
        step();
    }
    return false;
}

// The well and the panels beside it (next piece; level, lines and score), without the wallpaper
// between them.
std::vector<unsigned long> PlayArea(Display* display, Window w) {
    std::vector<unsigned long> area = Pixels(display, w, kWellX, kWellY, kWellWidth, kRows * kCell);
    for (const std::vector<unsigned long>& panel :
         {Pixels(display, w, 421, 81, 78, 110), Pixels(display, w, 421, 251, 78, 148)})
        area.insert(area.end(), panel.begin(), panel.end());
    return area;
}

// Polls for up to `limit`.
template <class Condition> bool Within(std::chrono::seconds limit, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The executable run from the command line without a window.
Outcome RunCommand(const fs::path& folder, const std::string& arguments) {
    const fs::path err = folder / "run_stderr.txt";
    const std::string command = (folder / "falkrim").string() + " " + arguments + " 2>" + err.string();
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        outcome.out += buffer.data();
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    outcome.err = {std::istreambuf_iterator<char>(in), {}};
    return outcome;
}

TEST(Smoke, APlayedGamesReplayVerifiesRefusesADamagedCopyAndWatchedEndsTheSame) {
    SmokeProcess game;
    const fs::path last = game.Folder() / "replays" / "last.rpl";
    std::vector<unsigned long> played;
    {
        ASSERT_TRUE(game.Start());
        const std::optional<Window> window = game.FindWindow();
        ASSERT_TRUE(window);
        std::this_thread::sleep_for(2s);
        ASSERT_TRUE(SmokeProcess::Keys(*window, "z"));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
        std::this_thread::sleep_for(1500ms);
        // Hard drops until the well tops out and the curtain falls.
        ASSERT_TRUE(UntilCurtain(game.display(), *window, [&] {
            SmokeProcess::Keys(*window, "space space");
        })) << "the game did not end";
        played = PlayArea(game.display(), *window);
        EXPECT_FALSE(SmokeProcess::Shot(*window, "replay_played").empty());
        ASSERT_TRUE(Within(20s, [&] { return fs::exists(last); })) << "no replay of the last game was kept";
        game.SendDeleteWindow(*window);
        ASSERT_EQ(game.WaitExit(10s), 0);
    }

    const Outcome verified = RunCommand(game.Folder(), "--verify-replay " + last.string());
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_EQ(verified.out.rfind("A-Style Normal level ", 0), 0u) << verified.out;

    const fs::path damaged = game.Folder() / "damaged.rpl";
    fs::copy_file(last, damaged);
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(static_cast<std::streamoff>(fs::file_size(damaged) / 2));
        const char byte = static_cast<char>(file.get());
        file.seekp(static_cast<std::streamoff>(fs::file_size(damaged) / 2));
        file.put(static_cast<char>(byte ^ 0x5a));
    }
    const Outcome refused = RunCommand(game.Folder(), "--verify-replay " + damaged.string());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(damaged.string()), std::string::npos) << refused.err;

    SmokeProcess watch(game.Folder());
    ASSERT_TRUE(watch.StartWith({"--replay", last.string()}));
    const std::optional<Window> window = watch.FindWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(UntilCurtain(watch.display(), *window, [] { std::this_thread::sleep_for(50ms); }))
        << "the watched game did not end";
    const std::vector<unsigned long> watched = PlayArea(watch.display(), *window);
    EXPECT_FALSE(SmokeProcess::Shot(*window, "replay_watched").empty());
    EXPECT_FALSE(played.empty());
    EXPECT_TRUE(watched == played) << "the watched game ends on another well than the played one";
    watch.SendDeleteWindow(*window);
    EXPECT_EQ(watch.WaitExit(10s), 0);
}

} // namespace
