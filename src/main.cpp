// Program entry: the real window, or one clear message when the game cannot start.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

#include "base/G_Basic.h"
#include "flow/ModuleMain.h"
#include "flow/ProgramOptions.h"
#include "host/SdlHost.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    if (const auto status = options.Read({argv + 1, argv + argc}, std::cout, std::cerr)) return *status;
    std::unique_ptr<SdlHost> host;
    try {
        host = std::make_unique<SdlHost>();
        host->NameScreens([] { return G_Basic::ScreenState(); });
    } catch (const SdlHost::NoDisplay& e) {
        // The command as the player gave it: "falkrim" from the launchers, "./falkrim" in a build.
        if (e.ScreenMissing())
            std::fprintf(stderr, "%s; to run without a screen, start it as: xvfb-run %s\n", e.what(),
                         argv[0]);
        else
            std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    try {
        ModuleMain program(*host);
        if (options.Watch()) return program.Watch(*options.Watch());
        if (options.HostPort()) return program.HostBattle(*options.HostPort());
        if (options.JoinAddress()) return program.JoinBattle(*options.JoinAddress());
        if (options.VersusComputer()) return program.VersusComputer(*options.VersusComputer());
        return program.Main();
    } catch (const std::exception& e) {
        // Something the game cannot do without is missing (its font, say): say what, also to a
        // player who started it from a desktop menu and sees no terminal.
        std::fprintf(stderr, "falkrim: %s\n", e.what());
        host->MessageBox(e.what(), "falKRIM", Host::Buttons::Ok, Host::Icon::Error);
        return 1;
    }
}
