// search_weights: the cross-entropy search that found the computer player's feature weights.
//
// Each generation draws candidate weight vectors from a normal distribution per weight, plays
// every candidate on the same seeded games (pieces placed alone by straight drops, one piece
// known, in a well made low so that games end), and moves the distribution to the best tenth
// or so, with a little noise added that shrinks over time so the search does not settle early.
// Prints each generation and, at the end, the weights in the form BotWeights::Searched holds.
//
// search_weights [MINUTES] [GAMES] [HEIGHT]  (defaults 20, 3, 8)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "rules/BotPlanner.h"
#include "rules/BotWell.h"
#include "rules/clsMap.h"

namespace {

constexpr int32_t kPopulation = 30;
constexpr int32_t kElite = 6;
// Each game is cut off here, so one lucky candidate cannot take the whole budget.
constexpr int64_t kPieceCap = 10000;

using Vector = std::array<double, BotWeights::FEATURES>;

// Mean lines of the seeded games.
double Fitness(const Vector& w, int32_t games, int32_t height, uint32_t generation) {
    BotWeights weights = BotWeights::Searched();
    weights.feature = w;
    const BotPlanner planner(weights);
    int64_t total = 0;
    for (int32_t g = 0; g < games; ++g) {
        std::mt19937 pieces(generation * 1000u + static_cast<uint32_t>(g));
        BotWell well(10, height);
        int32_t cleared = 0;
        for (int64_t n = 0; n < kPieceCap; ++n) {
            if (!planner.PlaceAlone(well, static_cast<int32_t>(pieces() % clsMap::TYPES), cleared)) break;
            total += cleared;
        }
    }
    return static_cast<double>(total) / games;
}

void Print(const char* what, const Vector& v) {
    std::printf("%s {", what);
    for (size_t i = 0; i < v.size(); ++i)
        std::printf("%s%.2f", i ? ", " : "", v[i]);
    std::printf("}\n");
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 20;
    const int32_t games = argc > 2 ? std::atoi(argv[2]) : 3;
    const int32_t height = argc > 3 ? std::atoi(argv[3]) : 8;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::ratio<60>>(minutes);
    // The start: the weights checked in (the first search started from the published
    // controllers' signs and rough sizes).
    Vector mean = BotWeights::Searched().feature;
    Vector spread;
    for (size_t i = 0; i < spread.size(); ++i)
        spread[i] = std::max(2.0, std::abs(mean[i]) / 2);
    std::mt19937 random(2026);
    Vector best = mean;
    double bestFitness = -1;
    for (uint32_t generation = 1; std::chrono::steady_clock::now() < until; ++generation) {
        std::vector<std::pair<double, Vector>> scored;
        for (int32_t c = 0; c < kPopulation; ++c) {
            Vector w;
            for (size_t i = 0; i < w.size(); ++i)
                w[i] = std::normal_distribution<double>(mean[i], spread[i])(random);
            scored.emplace_back(Fitness(w, games, height, generation), w);
        }
        std::sort(scored.begin(), scored.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        const double noise = std::max(0.0, 4.0 - generation * 0.25);
        for (size_t i = 0; i < mean.size(); ++i) {
            double sum = 0, square = 0;
            for (int32_t e = 0; e < kElite; ++e)
                sum += scored[static_cast<size_t>(e)].second[i];
            mean[i] = sum / kElite;
            for (int32_t e = 0; e < kElite; ++e)
                square += std::pow(scored[static_cast<size_t>(e)].second[i] - mean[i], 2);
            spread[i] = std::sqrt(square / kElite + noise);
        }
        // The mean is measured again on the generation's games, beside its best candidate.
        const double meanFitness = Fitness(mean, games, height, generation);
        if (meanFitness > bestFitness) {
            bestFitness = meanFitness;
            best = mean;
        }
        std::printf("generation %u: best candidate %.0f lines, elite from %.0f, mean weights %.0f lines\n",
                    generation, scored.front().first, scored[kElite - 1].first, meanFitness);
        Print("  mean", mean);
        std::fflush(stdout);
    }
    std::printf("best mean %.0f lines (games of %d on a 10 x %d well)\n", bestFitness, games, height);
    Print("weights", best);
    return 0;
}
