// Program entry: the real window, or one clear line when there is no display.
#include <cstdio>
#include <memory>

#include "flow/ModuleMain.h"
#include "host/SdlHost.h"

int main() {
    std::unique_ptr<SdlHost> host;
    try {
        host = std::make_unique<SdlHost>();
    } catch (const SdlHost::NoDisplay& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    ModuleMain program(*host);
    return program.Main();
}
