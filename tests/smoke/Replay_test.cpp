// A game played by keys in the real window, its replay checked from the command line and watched
// in the window again to the same end.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"
#include <sys/wait.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The play area: the well (ten cells of 16 pixels across, twenty down) and the panels beside it
// with the next piece, level, lines and score.
constexpr int kWellX = 240, kWellY = 80, kWellWidth = 160, kCell = 16, kRows = 20, kEntryRows = 2;

using Picture = std::vector<unsigned long>;

Picture Band(const Picture& well, int row) {
    const auto first = well.begin() + static_cast<std::ptrdiff_t>(row) * kCell * kWellWidth;
    return {first, first + kCell * kWellWidth};
}

// The well as it stood when the curtain came down on it, below the two rows where pieces enter.
// The curtain fills the rows one after the other from the top, every row alike, while a well in
// play has blocks at the bottom that its top row lacks. The well is watched until it shows a game
// in play and then the curtain over all of it; each row is taken from the newest picture in which
// the curtain had not reached it yet. The top rows are left out: the curtain covers them at once,
// so whether the last piece is seen there before it depends on when the picture was taken.
// Nothing when no game ended within a minute.
std::optional<Picture> WellUnderCurtain(SmokeProcess& game, Window w) {
    std::deque<Picture> seen;
    bool playing = false;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        Picture well = game.Pixels(w, kWellX, kWellY, kWellWidth, kRows * kCell);
        if (well.empty()) return std::nullopt;
        const Picture curtain = Band(well, 0);
        const bool curtained = curtain == Band(well, kRows - 1);
        if (playing && curtained) {
            Picture stack;
            for (int row = kEntryRows; row < kRows; ++row) {
                auto picture = seen.rbegin();
                while (picture != seen.rend() && Band(*picture, row) == curtain)
                    ++picture;
                if (picture == seen.rend()) return std::nullopt;
                const Picture band = Band(*picture, row);
                stack.insert(stack.end(), band.begin(), band.end());
            }
            return stack;
        }
        playing |= !curtained;
        seen.push_back(std::move(well));
        if (seen.size() > 200) seen.pop_front();
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

// The well's picture as a PNG in the build folder, for people to look at.
void Save(const Picture& well, const std::string& name) {
    const std::string path = std::string(FALKRIM_BINARY_DIR) + "/screen_" + name;
    {
        std::ofstream out(path + ".ppm", std::ios::binary);
        out << "P6\n" << kWellWidth << " " << well.size() / kWellWidth << "\n255\n";
        for (const unsigned long pixel : well)
            out << static_cast<char>(pixel >> 16 & 0xff) << static_cast<char>(pixel >> 8 & 0xff)
                << static_cast<char>(pixel & 0xff);
    }
    std::system(("convert " + path + ".ppm " + path + ".png >/dev/null 2>&1").c_str());
    fs::remove(path + ".ppm");
}

// The well and the panels beside it (next piece; level, lines and score), without the wallpaper
// between them.
std::vector<unsigned long> PlayArea(SmokeProcess& game, Window w) {
    std::vector<unsigned long> area = game.Pixels(w, kWellX, kWellY, kWellWidth, kRows * kCell);
    for (const std::vector<unsigned long>& panel :
         {game.Pixels(w, 421, 81, 78, 110), game.Pixels(w, 421, 251, 78, 148)})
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
    std::optional<Picture> playedWell;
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
        std::atomic<bool> over = false;
        std::thread drops([&] {
            while (!over)
                SmokeProcess::Keys(*window, "space");
        });
        playedWell = WellUnderCurtain(game, *window);
        over = true;
        drops.join();
        ASSERT_TRUE(playedWell) << "the game did not end";
        Save(*playedWell, "replay_played_well");
        played = PlayArea(game, *window);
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
    const std::optional<Picture> watchedWell = WellUnderCurtain(watch, *window);
    ASSERT_TRUE(watchedWell) << "the watched game did not end";
    Save(*watchedWell, "replay_watched_well");
    EXPECT_TRUE(*watchedWell == *playedWell) << "the watched game ends on another well than the played one";
    const std::vector<unsigned long> watched = PlayArea(watch, *window);
    EXPECT_FALSE(SmokeProcess::Shot(*window, "replay_watched").empty());
    EXPECT_FALSE(played.empty());
    EXPECT_TRUE(watched == played) << "the watched game ends with other panels than the played one";
    watch.SendDeleteWindow(*window);
    EXPECT_EQ(watch.WaitExit(10s), 0);
}

} // namespace
