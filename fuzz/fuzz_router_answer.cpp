// Fuzzes the reading of what a home router says: any text as an outside address and as a port.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/RouterAnswer.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_router_answer: %s\n", what);
    std::abort();
}

} // namespace

// An address taken is shown to the player as it is, so it must read back as itself; a port
// taken is the same number written plainly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto address = RouterAnswer::OutsideAddress(text)) {
        Require(*address == text, "an address taken reads as the text it came from");
        Require(RouterAnswer::OutsideAddress(*address) == address, "an address taken is taken again");
        Require(address->size() <= 15, "an address taken is short");
        RouterAnswer::Private(*address);
    }
    if (const auto port = RouterAnswer::Port(text)) {
        Require(*port != 0, "a port taken is not 0");
        Require(std::to_string(*port) == text, "a port taken is written plainly");
    }
    return 0;
}
