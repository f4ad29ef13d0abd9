// Processor time of real play in the real window against an idle event loop, and of a pause.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "VirtualDisplay.h"
#include "base/G_Basic.h"
#include "flow/FormMain.h"
#include "flow/ModuleMain.h"
#include "flow/clsPlayer.h"
#include "flow/clsRequire.h"
#include "host/HostEvents.h"
#include "host/SdlHost.h"
#include "input/clsKeyCtrl.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/clsScore.h"

namespace {

// The real window, with a program folder of its own, message boxes answered at once (none may
// wait for a person), and a hook that runs the bench's script inside every event pass. The
// script's next step wakes a waiting game as the key it stands for would.
class BenchHost : public SdlHost {
  public:
    explicit BenchHost(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_; }
    Answer MessageBox(const std::string&, const std::string&, Buttons buttons, Icon) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    void DoEvents() override {
        SdlHost::DoEvents();
        if (hook) hook();
    }
    void WaitEventUntil(int32_t time) override {
        SdlHost::WaitEventUntil(next ? std::min(time, next()) : time);
    }
    // The game's wait between events, woken as well when the script has something to do.
    void WaitEvents() override {
        if (!next) return SdlHost::WaitEvents();
        WaitEventUntil(next());
        DoEvents();
    }
    void Key(int16_t code, bool down) {
        if (down)
            Events()->KeyDown(code, 0);
        else
            Events()->KeyUp(code, 0);
    }
    std::function<void()> hook;
    std::function<int32_t()> next;

  private:
    std::string folder_;
};

struct TimeUp {};

// Keys go to the player controller as the window's would.
struct Window : HostEvents {
    clsPlayer* player = nullptr;
    void KeyDown(int16_t keyCode, int16_t) override { player->KeyPush(keyCode, true); }
    void KeyUp(int16_t keyCode, int16_t) override { player->KeyPush(keyCode, false); }
    void CloseRequested() override { throw TimeUp{}; }
    void Resized() override {}
    void Repaint() override {}
};

// The objects of start-up on the real window, in a scratch program folder.
struct Program {
    Program() {
        host = std::make_unique<BenchHost>(folder.Path());
        module = std::make_unique<ModuleMain>(*host);
        form = std::make_unique<FormMain>(*module);
        G_Basic::Randomize();
        form->SetPictureBox(surfaces);
        sp.SetPictureBox(surfaces);
        key = std::make_unique<clsKeyCtrl>();
        key->ClassSP(&sp);
        player = std::make_unique<clsPlayer>();
        player->ClassSP(&sp);
        player->classKEY(key.get());
        window.player = player.get();
        host->SetEvents(&window);
    }
    ~Program() { player->ClsTerminate(); }

    TempFolder folder;
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<ModuleMain> module;
    std::unique_ptr<FormMain> form;
    std::array<Surface*, 10> surfaces{};
    clsSP sp;
    std::unique_ptr<clsKeyCtrl> key;
    std::unique_ptr<clsPlayer> player;
    Window window;
};

Program& TheProgram() {
    static Program program;
    return program;
}

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs body until it throws TimeUp, after the given seconds; the processor seconds it took, or
// a negative value when body ended early (the game was over). each runs in every event pass;
// next tells when it next has something to do.
double Measure(int seconds, const std::function<void()>& body, const std::function<void()>& each = {},
               const std::function<int32_t()>& next = {}) {
    Program& p = TheProgram();
    const int32_t end = G_Basic::timeGetTime() + seconds * 1000;
    p.host->hook = [&] {
        if (each) each();
        if (G_Basic::timeGetTime() - end >= 0) throw TimeUp{};
    };
    p.host->next = [&] { return next ? std::min(end, next()) : end; };
    const double start = ProcessSeconds();
    double cpu = -1;
    try {
        body();
    } catch (const TimeUp&) {
        cpu = ProcessSeconds() - start;
    }
    p.host->hook = nullptr;
    p.host->next = nullptr;
    return cpu;
}

// Processor seconds per second of the idle loop, which the others are compared with.
double g_idleRate = 0;

void Report(benchmark::State& state, double cpu, int seconds) {
    if (cpu < 0) {
        state.SkipWithError("the game ended before its time was up");
        return;
    }
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_%"] = 100.0 * cpu / seconds;
    if (g_idleRate > 0) state.counters["x_idle"] = cpu / seconds / g_idleRate;
}

// The loop that does nothing but let window events in and sleep 1 ms per pass.
void BM_IdleEventLoop(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double cpu = Measure(seconds, [] {
            for (;;) {
                G_Basic::SleepFor(1);
                G_Basic::DoEvents();
            }
        });
        g_idleRate = cpu / seconds;
        Report(state, cpu, seconds);
    }
}

// What the title screen with its tune may cost, against the idle loop.
constexpr double kTitleTuneBudget = 0.15;

// The title screen, waiting for a key while its tune plays.
void BM_TitleTune(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        cpu = Measure(seconds, [] {
            G_Basic::SetScreenState(clsPlayer::STATE_TITLE);
            TheProgram().player->PlayMain();
            // As the program then waits for window events.
            for (;;)
                G_Basic::host().WaitEvents();
        });
    }
    Report(state, cpu, seconds);
    if (cpu > 0 && g_idleRate > 0)
        state.counters["within_0.15x_idle"] = cpu / seconds / g_idleRate <= kTitleTuneBudget;
}

// An A-Style game at level 9 on the player's default keys.
void StartGameAt9() {
    clsRequire& req = *TheProgram().player->Require();
    req.SetGameType(clsRequire::GAME_TYPE_A);
    req.SetGameRequire(*TheProgram().player->Score());
    while (req.CurLV(0) != 9)
        req.SelectValue(0, +1);
    TheProgram().player->GameType(clsRequire::GAME_TYPE_A);
    G_Basic::SetScreenState(clsPlayer::STATE_GAME_START);
    TheProgram().player->PlayMain();
}

// One second of a player: turn, move left, move right, a short soft drop, a hard drop.
struct KeyStep {
    int32_t at;
    int16_t code;
    bool down;
};
constexpr std::array<KeyStep, 10> kSecond = {{{0, 90, true},
                                              {30, 90, false},
                                              {100, 86, true},
                                              {300, 86, false},
                                              {400, 78, true},
                                              {520, 78, false},
                                              {600, 66, true},
                                              {760, 66, false},
                                              {900, 32, true},
                                              {930, 32, false}}};

int32_t KeyTime(int32_t start, size_t n) {
    return start + 1000 * static_cast<int32_t>(n / kSecond.size()) + kSecond[n % kSecond.size()].at;
}

// Plays the script and keeps the game alive: once the stack reaches row 8, the bottom four rows
// are filled up, so the next landing clears them as a tetra.
void PlayerAndKeeper(int32_t start, size_t& next) {
    Program& p = TheProgram();
    const int32_t now = G_Basic::timeGetTime();
    while (now - KeyTime(start, next) >= 0) {
        const KeyStep& k = kSecond[next % kSecond.size()];
        p.host->Key(k.code, k.down);
        ++next;
    }
    clsMap& well = p.player->Field()->Maps(0);
    auto count = [&](int32_t row) {
        int32_t n = 0;
        for (int32_t c = 1; c <= well.FWidth(); ++c)
            n += well.Grid(c, row) != clsMap::CELL_EMPTY;
        return n;
    };
    if (count(8) == 0 || count(1) == well.FWidth()) return;
    for (int32_t row = 1; row <= 4; ++row)
        for (int32_t c = 1; c <= well.FWidth(); ++c)
            if (well.Grid(c, row) == clsMap::CELL_EMPTY) well.Grid(c, row) = clsMap::CELL_DARK;
}

void BM_PlayLevel9(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        const int32_t start = G_Basic::timeGetTime() + 300;
        size_t next = 0;
        cpu = Measure(
            seconds, StartGameAt9, [&] { PlayerAndKeeper(start, next); },
            [&] { return KeyTime(start, next); });
    }
    Report(state, cpu, seconds);
    state.counters["lines"] = TheProgram().player->Score()->LineCount();
}

void BM_Pause(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        bool asked = false;
        cpu = Measure(seconds, StartGameAt9, [&] {
            if (asked || G_Basic::ScreenState() != clsPlayer::STATE_GAME_RUN) return;
            asked = true;
            TheProgram().host->Key(27, true);
        });
    }
    Report(state, cpu, seconds);
}

BENCHMARK(BM_IdleEventLoop)
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_TitleTune)
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlayLevel9)
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_Pause)
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

// Without a display the program runs itself again on a virtual one.
int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        return RunOnVirtualDisplay(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Music is pulled as a sound card pulls it, on a machine that may have none.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TheProgram(); // the window and the art are ready before anything is measured
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
