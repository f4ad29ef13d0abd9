// Peak resident memory (VmHWM) of the real game as a player meets it, with and without its tunes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "DefaultKeyFile.h"
#include "VirtualDisplay.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "smoke/SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

constexpr double kBudgetMb = 48;
// What the built-in tunes may add to the walk without them.
constexpr double kTunesBudgetMb = 2;

// Drives one game from its start through the demo, the title, a pass through every track of the
// setup screen and an A-Style game, and notes the peak after each. The peak only ever grows, so
// each figure holds every situation before it. Audio goes to SDL's dummy device, which pulls the
// music as a sound card would.
class Walk {
  public:
    Walk(benchmark::State& state, const std::string& bgm) : state_(state) {
        std::ofstream(game_.Folder() / "falKRIM.ini", std::ios::binary) << kDefaultKeyFile << bgm;
        if (!game_.Start({}, {"SDL_AUDIODRIVER=dummy"})) return;
        window_ = game_.FindWindow();
    }

    bool Ready() const { return window_.has_value(); }

    // Waits, then notes the peak under the name; false when the game is gone.
    bool Note(const char* name, std::chrono::milliseconds wait) {
        std::this_thread::sleep_for(wait);
        const std::optional<long> kb = game_.PeakMemoryKb();
        if (!kb) return false;
        const double mb = static_cast<double>(*kb) / 1024;
        state_.counters[name] = mb;
        peak_ = std::max(peak_, mb);
        return true;
    }
    bool Keys(const std::string& keys) { return SmokeProcess::Keys(*window_, keys); }
    double Peak() const { return peak_; }

  private:
    benchmark::State& state_;
    SmokeProcess game_;
    std::optional<Window> window_;
    double peak_ = 0;
};

// The whole walk; false when a step could not be taken.
bool WalkThrough(Walk& walk) {
    if (!walk.Note("demo_MB", 4s) || !walk.Keys("z") || !walk.Note("title_MB", 2s)) return false;
    // Setup A, onto its music section and through the tracks B to G, each heard for a while,
    // then back to A and off the section.
    if (!walk.Keys("Return") || !walk.Keys("Down")) return false;
    for (const char* move : {"Right", "Left"})
        for (int track = 0; track < 6; ++track) {
            std::this_thread::sleep_for(1500ms);
            if (!walk.Keys(move)) return false;
        }
    if (!walk.Note("every_track_MB", 1s) || !walk.Keys("Up")) return false;
    // An A-Style game with track A, dropping pieces.
    return walk.Keys("Return") && walk.Keys("space space space") && walk.Note("a_game_MB", 4s);
}

// The peak of the walk without music, once measured.
double g_silentPeak = 0;

// Walks once; the peak in MB, or 0 when the walk could not be taken.
double Run(benchmark::State& state, const std::string& bgm) {
    double peak = 0;
    for (auto _ : state) {
        Walk walk(state, bgm);
        if (!walk.Ready()) {
            state.SkipWithError("the game showed no window");
            return 0;
        }
        if (!WalkThrough(walk)) {
            state.SkipWithError("the game ended during the walk");
            return 0;
        }
        peak = walk.Peak();
        state.counters["peak_MB"] = peak;
        state.counters["under_48MB"] = peak < kBudgetMb;
    }
    return peak;
}

// The walk with every music slot silent: what the game costs without its tunes.
void BM_PeakMemoryWithoutMusic(benchmark::State& state) {
    g_silentPeak = Run(state, "[BGM]\nBuiltIn=0\n");
}
// The same walk with the tunes, against the one without them.
void BM_PeakMemoryBuiltInTunes(benchmark::State& state) {
    const double peak = Run(state, "");
    if (peak <= 0 || g_silentPeak <= 0) return;
    state.counters["over_silent_MB"] = peak - g_silentPeak;
    state.counters["within_2MB"] = peak - g_silentPeak <= kTunesBudgetMb;
}
BENCHMARK(BM_PeakMemoryWithoutMusic)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PeakMemoryBuiltInTunes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnADisplay(argc, argv);
}
