// Measures a fuzz target's inputs per second over its seeds and fixed mutations of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Each seed, and some copies with a few bytes changed, as the fuzzer's own inputs mostly are:
// they take the failure paths as often as a run does.
std::vector<std::vector<uint8_t>> Inputs() {
    std::vector<std::vector<uint8_t>> inputs;
    std::mt19937 random(16);
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
        inputs.push_back(seed);
        for (int copy = 0; copy < 7 && !seed.empty(); ++copy) {
            std::vector<uint8_t> changed = seed;
            for (int n = 0; n < 1 + copy % 3; ++n)
                changed[random() % changed.size()] = static_cast<uint8_t>(random());
            inputs.push_back(changed);
        }
    }
    return inputs;
}

void Inputs_per_second(benchmark::State& state) {
    const auto inputs = Inputs();
    int64_t done = 0;
    for (auto _ : state) {
        for (const auto& input : inputs)
            LLVMFuzzerTestOneInput(input.data(), input.size());
        done += static_cast<int64_t>(inputs.size());
    }
    state.SetItemsProcessed(done);
    state.SetLabel(FUZZ_NAME);
}
BENCHMARK(Inputs_per_second)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
