// Peak resident memory (VmHWM) and time of what the game does with a replays folder of 100 files
// of the largest size a replay may have: finding the best game for the demo and the setup screen,
// tidying after a save, and watching one entry.
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "score/ReplayShelf.h"
#include "score/clsScore.h"

namespace {

constexpr double kBudgetMb = 64;
constexpr int kFiles = 100;

// The peak since the last reset, in MB; reading /proc/self/status.
double PeakMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A valid replay close to the size bound: keys that change on every pass, a millisecond apart.
// Made once; each file differs by the result it claims, so each has a check value of its own.
const ReplayFile& LargeReplay() {
    static const ReplayFile replay = [] {
        ReplayFile r(ReplayFile::Setup{});
        const int32_t passes = static_cast<int32_t>(ReplayFile::kMaxFileSize / 2 - 64);
        for (int32_t n = 1; n <= passes; ++n)
            r.AddPass(n,
                      {static_cast<uint8_t>(n % 2 == 0 ? ReplayFile::KEY_LEFT : ReplayFile::KEY_RIGHT), 0});
        return r;
    }();
    return replay;
}

std::string LargeFile(const clsScore& records, uint32_t tag) {
    ReplayFile replay = LargeReplay();
    replay.SetResult({0, records.GetScoreA(0, 0), {records.GetLineA(0, 0), 0}, {0, 0}, tag});
    return replay.Encode();
}

// Ten entries with their replays, and ninety more large files with the best entry's result.
struct Folder {
    Folder() {
        for (int32_t n = 1; n <= 10; ++n) {
            records.GameInit();
            for (int32_t i = 0; i < n; ++i)
                records.GameAdd(4, 0);
            records.EntryScoreA(clsScore::MODE_NORMAL);
            records.AttachReplay(LargeFile(records, static_cast<uint32_t>(n)));
            records.SaveScore(path);
        }
        for (int n = 10; n < kFiles; ++n) {
            const std::string bytes = LargeFile(records, static_cast<uint32_t>(1000 + n));
            std::ofstream(dir.File("replays/A0-" + ReplayFile::CheckOf(bytes) + ".rpl"), std::ios::binary)
                << bytes;
        }
    }
    TempFolder dir;
    VirtualHost host{dir.Path()};
    G_Basic::HostScope scope{host};
    std::string path = dir.File("score.dat");
    clsScore records;
};

void BM_ShelfOfLargeFiles(benchmark::State& state) {
    Folder folder;
    ReplayShelf shelf(folder.path);
    double peak = 0;
    for (auto _ : state) {
        ResetPeak();
        // The demo's and the setup screen's look for the best game of each table, then the
        // one watched, then the tidying of a save among ninety strays.
        for (int32_t column = 0; column < 5; ++column)
            benchmark::DoNotOptimize(shelf.HasEntry({1, column, 0, 0}, 0, folder.records));
        std::optional<ReplayFile> best = shelf.Entry({1, 0, 0, 0}, 0, folder.records);
        benchmark::DoNotOptimize(best);
        best.reset();
        shelf.Tidy(folder.records);
        peak = std::max(peak, PeakMb());
    }
    state.counters["peak_MB"] = peak;
    state.counters["budget_MB"] = kBudgetMb;
    if (peak >= kBudgetMb) state.SkipWithError("the peak is over the budget");
}
BENCHMARK(BM_ShelfOfLargeFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
