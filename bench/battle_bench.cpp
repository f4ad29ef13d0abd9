// Bytes each way and processor time of a battle across the network between two real copies of the
// game, against a battle of the same length and keys at one keyboard.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "UdpRelay.h"
#include "VirtualDisplay.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "BattlePair.h"

using namespace std::chrono_literals;

namespace {

constexpr int kSeconds = 30;
// Every three seconds each player turns, steps and drops a piece, each time a little further along
// the well, so that the stack grows evenly and nobody tops out before the time is up.
constexpr const char* kSteps[] = {"left left left left",    "left left", "left", "", "right", "right right",
                                  "right right right right"};
constexpr int kRound = 3;

// The processor seconds the process has used so far, user and system; 0 once it has ended.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The fields after the command's name in parentheses, which may hold blanks itself.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) user = std::stoull(field);
        if (n == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One player's keys for the n-th piece, in xdotool names, with the key map's player keys given.
std::string PieceKeys(int n, const std::string& turn, const std::string& left, const std::string& right,
                      const std::string& drop) {
    std::string keys = turn;
    std::istringstream steps(kSteps[n % 7]);
    for (std::string step; steps >> step;)
        keys += " " + (step == "left" ? left : right);
    return keys + " " + drop;
}

// Plays kSeconds of pieces by the players' keys; type(n) types the n-th round of keys.
template <typename Type> void PlayFor(Type type) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(kSeconds); ++n) {
        type(n);
        std::this_thread::sleep_until(start + std::chrono::seconds(kRound * (n + 1)));
    }
}

double g_localSeconds = 0;

// Both players at one keyboard: player 1 on its keys, player 2 on the arrows, comma and L.
void BM_LocalBattle(benchmark::State& state) {
    for (auto _ : state) {
        SmokeProcess game;
        if (!game.Start()) return state.SkipWithError("the game did not start");
        const std::optional<Window> window = game.FindWindow();
        if (!window) return state.SkipWithError("no window");
        std::this_thread::sleep_for(2s);
        SmokeProcess::Keys(*window, "z");
        std::this_thread::sleep_for(500ms);
        SmokeProcess::Keys(*window, "b b Return");
        std::this_thread::sleep_for(500ms);
        SmokeProcess::Keys(*window, "Return");
        std::this_thread::sleep_for(2s);
        const double before = ProcessorSeconds(game.Pid());
        PlayFor([&](int n) {
            SmokeProcess::Keys(*window, PieceKeys(n, "z", "v", "n", "space") + " " +
                                            PieceKeys(n + 3, "comma", "Left", "Right", "l"));
        });
        g_localSeconds = ProcessorSeconds(game.Pid()) - before;
        SmokeProcess::Shot(*window, "bench_local_battle");
    }
    state.counters["cpu_s"] = g_localSeconds;
}

// The same keys, each player at a copy of its own; the guest joins through a relay that only
// counts what passes (no delay, no loss).
void BM_NetworkBattle(benchmark::State& state) {
    double hostCpu = 0, guestCpu = 0, up = 0, down = 0;
    for (auto _ : state) {
        BattlePair pair;
        if (!pair.Start({"--host"})) return state.SkipWithError("a copy did not start");
        UdpRelay relay(pair.Port(), 0, 0.0, 26, 300s);
        if (!pair.Showing(BattlePair::HOST, ScreenStates::STATE_NET_HOST) || !pair.Join(relay.Port()))
            return state.SkipWithError("the guest could not type the address");
        if (!pair.Confirm() || !pair.BothShowing(ScreenStates::STATE_GAME_RUN))
            return state.SkipWithError("the battle did not start");
        const pid_t host = pair.Game(BattlePair::HOST).Pid(), guest = pair.Game(BattlePair::GUEST).Pid();
        const double hostBefore = ProcessorSeconds(host), guestBefore = ProcessorSeconds(guest);
        const int64_t upBefore = relay.BytesToServer(), downBefore = relay.BytesToClient();
        PlayFor([&](int n) {
            pair.Keys(BattlePair::HOST, PieceKeys(n, "z", "v", "n", "space"));
            pair.Keys(BattlePair::GUEST, PieceKeys(n + 3, "z", "v", "n", "space"));
        });
        hostCpu = ProcessorSeconds(host) - hostBefore;
        guestCpu = ProcessorSeconds(guest) - guestBefore;
        up = static_cast<double>(relay.BytesToServer() - upBefore) / kSeconds;
        down = static_cast<double>(relay.BytesToClient() - downBefore) / kSeconds;
        pair.Shots("bench_network_battle");
    }
    state.counters["cpu_s"] = hostCpu + guestCpu;
    state.counters["host_cpu_s"] = hostCpu;
    state.counters["guest_cpu_s"] = guestCpu;
    state.counters["guest_to_host_B/s"] = up;
    state.counters["host_to_guest_B/s"] = down;
    // Each copy against the one copy of the local battle, the busier one counting.
    if (g_localSeconds > 0) state.counters["x_local"] = std::max(hostCpu, guestCpu) / g_localSeconds;
}

// Player 2 is the computer at strength 9 and player 1 touches nothing, for 60 s of a battle
// without a line goal, against the local battle's processor time for the same length.
void BM_ComputerBattle(benchmark::State& state) {
    constexpr int kComputerSeconds = 60;
    double cpu = 0;
    for (auto _ : state) {
        SmokeProcess game;
        if (!game.StartWith({"--versus-computer", "9"})) return state.SkipWithError("the game did not start");
        const std::optional<Window> window = game.FindWindow();
        if (!window) return state.SkipWithError("no window");
        // To the line goal, on to no goal, and start.
        if (!Showing(game, *window, ScreenStates::STATE_SETUP_2P) ||
            !SmokeProcess::Keys(*window, "z z n n Return") ||
            !Showing(game, *window, ScreenStates::STATE_GAME_RUN))
            return state.SkipWithError("the battle did not start");
        const double before = ProcessorSeconds(game.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(kComputerSeconds));
        cpu = ProcessorSeconds(game.Pid()) - before;
        SmokeProcess::Shot(*window, "bench_computer_battle");
        // A battle the computer's rows decided early would leave the rest of the minute idle.
        if (game.Screen(*window) != ScreenStates::STATE_GAME_RUN)
            return state.SkipWithError("the battle ended within the minute");
    }
    state.counters["cpu_s"] = cpu;
    if (g_localSeconds > 0) state.counters["x_local"] = cpu / (g_localSeconds * kComputerSeconds / kSeconds);
}

BENCHMARK(BM_LocalBattle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComputerBattle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NetworkBattle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnADisplay(argc, argv);
}
