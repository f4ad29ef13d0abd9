// Soak: whole runs of the program in virtual time fed random key events; every run must end and
// leave a record file that loads. scripts/soak N runs N of them; the test suite runs a few short ones.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "flow/ModuleMain.h"
#include "flow/ReplayCheck.h"
#include "host/VirtualHost.h"
#include "score/clsScore.h"

namespace {

// The sixteen keys of the default map and a few that no map holds (A, F1, F2, Q, Pause).
constexpr std::array<int16_t, 21> kKeys = {86, 78, 71,  66,  90, 88, 32,  13,  27, 37, 39,
                                           38, 40, 188, 190, 76, 65, 112, 113, 81, 19};

struct SoakRun {
    int32_t virtualMs = 0;
    bool ended = false;
    bool records = false;
    bool recordsLoad = false;
    // Each game's replay as the program kept it, and how many of them played again to their result.
    size_t games = 0;
    size_t gamesVerified = 0;
};

// Copies the last game's replay whenever it changes. A game with its result wait lasts far
// longer than the poll, so no game is missed.
class ReplayCollector {
  public:
    ReplayCollector(VirtualHost& host, std::string path) : host_(host), path_(std::move(path)) { Poll(); }
    std::vector<std::string> replays;

  private:
    void Poll() {
        host_.CallAt(host_.TimeGetTime() + kPollMs, [this] {
            std::ifstream in(path_, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (!bytes.empty() && (replays.empty() || replays.back() != bytes)) replays.push_back(bytes);
            Poll();
        });
    }
    static constexpr int32_t kPollMs = 500;
    VirtualHost& host_;
    std::string path_;
};

// One run: random presses and releases with random gaps for 1 to maxMinutes virtual minutes,
// then the window closes (unless the title's exit came first).
SoakRun Soak(uint32_t seed, int32_t maxMinutes) {
    std::mt19937 rng(seed);
    TempFolder dir;
    VirtualHost host(dir.Path(), seed);
    const int32_t start = host.TimeGetTime();
    const int32_t end = start + std::uniform_int_distribution<int32_t>(1, maxMinutes)(rng) * 60'000;
    std::uniform_int_distribution<size_t> key(0, kKeys.size() - 1);
    std::uniform_int_distribution<int32_t> shortGap(0, 400), longGap(0, 8000);
    for (int32_t t = start + 100; t < end;) {
        const int16_t code = kKeys[key(rng)];
        if (rng() % 3 != 0)
            host.KeyDownAt(t, code);
        else
            host.KeyUpAt(t, code);
        t += rng() % 10 == 0 ? longGap(rng) : shortGap(rng);
    }
    host.CloseAt(end);
    // Far past the close: reaching it would mean the close went unheard.
    host.SetTimeLimit(end + 3'600'000);
    ReplayCollector collector(host, dir.File("replays/last.rpl"));
    {
        ModuleMain program(host);
        program.Main();
    }
    SoakRun run;
    run.games = collector.replays.size();
    for (const std::string& bytes : collector.replays) {
        const ReplayFile::Decoded decoded = ReplayFile::Decode(bytes);
        ReplayFile::Result reached;
        if (decoded.replay && ReplayCheck::Matches(*decoded.replay, reached)) ++run.gamesVerified;
    }
    run.virtualMs = host.TimeGetTime() - start;
    // The close is heard at the next wait, a few milliseconds after it was sent.
    run.ended = host.TimeGetTime() - end < 1000;
    run.records = dir.Exists("score.dat");
    // Reading the records lets window events in, so it needs the host the program has let go.
    const G_Basic::HostScope scope(host);
    clsScore score;
    run.recordsLoad = run.records && score.LoadScore(dir.File("score.dat"));
    return run;
}

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

TEST(Soak, RandomKeysNeverHangOrSpoilTheRecords) {
    // The test suite plays a few short runs; scripts/soak asks for more and longer ones.
    const int runs = EnvInt("FALKRIM_SOAK_RUNS", 3);
    const int32_t maxMinutes = EnvInt("FALKRIM_SOAK_MINUTES", 3);
    const uint32_t firstSeed = static_cast<uint32_t>(EnvInt("FALKRIM_SOAK_SEED", 1));
    double virtualHours = 0;
    int withRecords = 0;
    size_t games = 0;
    for (int i = 0; i < runs; ++i) {
        const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SoakRun run = Soak(seed, maxMinutes);
        EXPECT_TRUE(run.ended) << "ran " << run.virtualMs << " virtual ms";
        EXPECT_EQ(run.gamesVerified, run.games) << "games whose replay reached their result";
        games += run.games;
        if (run.records) {
            ++withRecords;
            EXPECT_TRUE(run.recordsLoad);
        }
        virtualHours += run.virtualMs / 3'600'000.0;
    }
    std::cout << "soak: " << runs << " runs, " << virtualHours << " virtual hours, " << withRecords
              << " with a record file, " << games << " games re-verified from their replays\n";
    RecordProperty("runs", runs);
    RecordProperty("virtual_hours", std::to_string(virtualHours));
}

} // namespace
