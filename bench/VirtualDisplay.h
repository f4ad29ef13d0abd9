// Benchmarks of the real window run on a virtual display when there is no display to use.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Runs this program again under xvfb-run; returns only when that cannot be done.
inline int RunOnVirtualDisplay(int argc, char** argv) {
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1024x24")};
    args.insert(args.end(), argv, argv + argc);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    return 1;
}

// The whole main of a benchmark program that needs a display: without one, it runs itself again
// on a virtual one.
inline int RunBenchmarksOnADisplay(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return RunOnVirtualDisplay(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
