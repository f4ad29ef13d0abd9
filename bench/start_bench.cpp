// Time from exec to the first mapped window: the game against a bare SDL program.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "VirtualDisplay.h"

extern char** environ;

namespace {

constexpr int kRuns = 10;
constexpr auto kGiveUp = std::chrono::seconds(20);

// Watches the root window of the display for a window being mapped: with no window manager on
// the virtual display, the program's own window is the first to appear there.
class MapWatch {
  public:
    MapWatch() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, True);
    }
    ~MapWatch() {
        if (display_) XCloseDisplay(display_);
    }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;
    bool Ready() const { return display_ != nullptr; }

    // Seconds from starting program to its first mapped window, or a negative value when it
    // showed none in time. The program is killed afterwards either way.
    double Time(const std::string& program, char** env) {
        XSync(display_, True); // nothing left over from the run before
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env) != 0) return -1;
        const bool mapped = WaitForMap(start + kGiveUp);
        const auto shown = std::chrono::steady_clock::now();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return mapped ? std::chrono::duration<double>(shown - start).count() : -1;
    }

  private:
    bool WaitForMap(std::chrono::steady_clock::time_point deadline) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent e;
                XNextEvent(display_, &e);
                if (e.type == MapNotify) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
        }
    }

    Display* display_;
};

// The environment of this process, with the game's data kept in a scratch home.
std::vector<char*> Environment(std::vector<std::string>& own, const TempFolder& home) {
    own = {"HOME=" + home.Dir().string(), "XDG_DATA_HOME=" + home.File("data"),
           "XDG_CONFIG_HOME=" + home.File("config")};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
            entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.push_back(*e);
    }
    for (auto& entry : own)
        env.push_back(entry.data());
    env.push_back(nullptr);
    return env;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Ten runs of each, alternating, so that both meet the same load of a shared machine.
void BM_StartUp(benchmark::State& state) {
    MapWatch watch;
    if (!watch.Ready()) {
        state.SkipWithError("no X display");
        return;
    }
    TempFolder home;
    std::vector<std::string> own;
    std::vector<char*> env = Environment(own, home);
    std::vector<double> game, bare, ratio;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const double g = watch.Time(GAME_PROGRAM, env.data());
            const double b = watch.Time(BARE_WINDOW, env.data());
            if (g < 0 || b < 0) {
                state.SkipWithError("a program showed no window");
                return;
            }
            game.push_back(g);
            bare.push_back(b);
            ratio.push_back(g / b);
        }
    }
    state.counters["game_ms"] = 1000 * Median(game);
    state.counters["bare_ms"] = 1000 * Median(bare);
    state.counters["x_bare"] = Median(ratio);
}
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnADisplay(argc, argv);
}
