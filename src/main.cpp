// Program entry: the real window, or one clear message when the game cannot start.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

#include "flow/ModuleMain.h"
#include "flow/ReplayCheck.h"
#include "host/SdlHost.h"

int main(int argc, char** argv) {
    // --verify-replay FILE needs no window; --replay FILE shows one in it.
    std::optional<ReplayFile> watch;
    if (argc == 3 && std::strcmp(argv[1], "--verify-replay") == 0)
        return ReplayCheck::Verify(argv[2], std::cout, std::cerr);
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
        ReplayFile::Decoded decoded = ReplayFile::Read(argv[2]);
        if (!decoded.replay) {
            std::fprintf(stderr, "falkrim: %s: %s\n", argv[2], ReplayFile::Describe(decoded.refusal).c_str());
            return ReplayCheck::UNREADABLE;
        }
        watch = std::move(decoded.replay);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: falkrim [--replay FILE | --verify-replay FILE]\n");
        return 2;
    }
    std::unique_ptr<SdlHost> host;
    try {
        host = std::make_unique<SdlHost>();
    } catch (const SdlHost::NoDisplay& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    try {
        ModuleMain program(*host);
        return watch ? program.Watch(*watch) : program.Main();
    } catch (const std::exception& e) {
        // Something the game cannot do without is missing (its font, say): say what, also to a
        // player who started it from a desktop menu and sees no terminal.
        std::fprintf(stderr, "falkrim: %s\n", e.what());
        host->MessageBox(e.what(), "falKRIM", Host::Buttons::Ok, Host::Icon::Error);
        return 1;
    }
}
