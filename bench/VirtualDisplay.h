// Benchmarks of the real window run on a virtual display when there is no display to use.
#pragma once

#include <unistd.h>

#include <cstdio>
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
