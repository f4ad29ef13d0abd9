// A game played by keys in the real window, its replay checked from the command line and watched
// in the window again to the same end.
#include <gtest/gtest.h>

#include <algorithm>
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

#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Showing.h"
#include "SmokeProcess.h"
#include <sys/wait.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The window, and in it the play area: the well (ten cells of 16 pixels across, twenty down) and
// the panels beside it with the next piece, level, lines and score.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kWellX = 240, kWellY = 80, kWellWidth = 160, kCell = 16, kRows = 20, kEntryRows = 2;

using Picture = std::vector<unsigned long>;

// A rectangle of a picture of the whole window.
Picture Part(const Picture& window, int x, int y, int width, int height) {
    Picture part;
    for (int row = y; row < y + height; ++row) {
        const auto first = window.begin() + static_cast<std::ptrdiff_t>(row) * kWidth + x;
        part.insert(part.end(), first, first + width);
    }
    return part;
}

Picture Band(const Picture& well, int row) {
    const auto first = well.begin() + static_cast<std::ptrdiff_t>(row) * kCell * kWellWidth;
    return {first, first + kCell * kWellWidth};
}

// The curtain over a topped-out well: its rows drawn alike, in blocks. An empty row is a single
// colour, and a well in play whose top and bottom rows are both empty (a piece between them) is
// no curtain.
bool Curtained(const Picture& well, int rows) {
    const Picture top = Band(well, 0);
    for (int row = 1; row < rows; ++row)
        if (Band(well, row) != top) return false;
    return std::any_of(top.begin(), top.end(), [&](unsigned long p) { return p != top.front(); });
}

// How a game ended: the well as it stood when the curtain came down on it, below the two rows
// where pieces enter, and the whole window under the finished curtain.
struct End {
    Picture stack;
    Picture window;
};

// The curtain fills the rows one after the other from the top, every row alike, once the game has
// ended. The well is watched from the game in play until the window shows the game's end with the
// curtain over all of it; each row of the stack is taken from the newest picture in which the
// curtain had not reached it yet. The top rows are left out: the curtain covers them at once, so
// whether the last piece is seen there before it depends on when the picture was taken. The whole
// window is read at once as soon as the curtain is seen complete: it stays so for two seconds
// only, before the tally (or, when watching, the end of the program). Nothing when no game ended
// within two minutes.
std::optional<End> EndUnderCurtain(SmokeProcess& game, Window w) {
    std::deque<Picture> seen;
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < end) {
        const bool ended = game.Screen(w) == ScreenStates::STATE_GAME_END;
        Picture well = game.Pixels(w, kWellX, kWellY, kWellWidth, kRows * kCell);
        if (well.empty()) return std::nullopt;
        if (ended && Curtained(well, kRows)) {
            End result{{}, game.Pixels(w, 0, 0, kWidth, kHeight)};
            if (result.window.empty() ||
                !Curtained(Part(result.window, kWellX, kWellY, kWellWidth, kRows * kCell), kRows))
                return std::nullopt;
            const Picture curtain = Band(well, 0);
            for (int row = kEntryRows; row < kRows; ++row) {
                auto picture = seen.rbegin();
                while (picture != seen.rend() && Band(*picture, row) == curtain)
                    ++picture;
                if (picture == seen.rend()) return std::nullopt;
                const Picture band = Band(*picture, row);
                result.stack.insert(result.stack.end(), band.begin(), band.end());
            }
            return result;
        }
        seen.push_back(std::move(well));
        if (seen.size() > 200) seen.pop_front();
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

// A picture as a PNG in the build folder, for people to look at.
void Save(const Picture& picture, int width, const std::string& name) {
    const std::string path = std::string(FALKRIM_BINARY_DIR) + "/screen_" + name;
    {
        std::ofstream out(path + ".ppm", std::ios::binary);
        out << "P6\n" << width << " " << picture.size() / static_cast<size_t>(width) << "\n255\n";
        for (const unsigned long pixel : picture)
            out << static_cast<char>(pixel >> 16 & 0xff) << static_cast<char>(pixel >> 8 & 0xff)
                << static_cast<char>(pixel & 0xff);
    }
    std::system(("convert " + path + ".ppm " + path + ".png >/dev/null 2>&1").c_str());
    fs::remove(path + ".ppm");
}

// The well and the panels beside it (next piece; level, lines and score), without the wallpaper
// between them.
Picture PlayArea(const Picture& window) {
    Picture area = Part(window, kWellX, kWellY, kWellWidth, kRows * kCell);
    for (const Picture& panel : {Part(window, 421, 81, 78, 110), Part(window, 421, 251, 78, 148)})
        area.insert(area.end(), panel.begin(), panel.end());
    return area;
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

// ctest: TIMEOUT 90 COST 30
TEST(Smoke, APlayedGamesReplayVerifiesRefusesADamagedCopyAndWatchedEndsTheSame) {
    SmokeProcess game;
    const fs::path last = game.Folder() / "replays" / "last.rpl";
    std::optional<End> played;
    {
        ASSERT_TRUE(game.Start());
        const std::optional<Window> window = game.FindWindow();
        ASSERT_TRUE(window);
        // Each key once the screen that takes it shows: out of the demo, the title's A-Style, its
        // setup's start.
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_DEMO));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "z"));
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_TITLE));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_SETUP_A));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
        ASSERT_TRUE(Showing(game, *window, ScreenStates::STATE_GAME_RUN));
        // Hard drops until the well tops out and the curtain falls.
        std::atomic<bool> over = false;
        std::thread drops([&] {
            while (!over)
                SmokeProcess::Keys(*window, "space");
        });
        played = EndUnderCurtain(game, *window);
        over = true;
        drops.join();
        ASSERT_TRUE(played) << "the game was not seen to end under the curtain";
        Save(played->stack, kWellWidth, "replay_played_well");
        Save(played->window, kWidth, "replay_played");
        ASSERT_TRUE(SmokeProcess::WaitUpTo(30s, [&] { return fs::exists(last); }))
            << "no replay of the last game was kept";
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
    const std::optional<End> watched = EndUnderCurtain(watch, *window);
    ASSERT_TRUE(watched) << "the watched game was not seen to end under the curtain";
    Save(watched->stack, kWellWidth, "replay_watched_well");
    Save(watched->window, kWidth, "replay_watched");
    EXPECT_TRUE(watched->stack == played->stack)
        << "the watched game ends on another well than the played one";
    EXPECT_TRUE(PlayArea(watched->window) == PlayArea(played->window))
        << "the watched game ends with other panels than the played one";
    // Watching ends with the program once the curtain has stood.
    EXPECT_EQ(watch.WaitExit(30s), 0);
}

} // namespace
