// Fuzzes the decoder of network battle messages: any bytes at all as one message from the peer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/BattleCodec.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_battle_message: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto message = BattleCodec::Decode(bytes);
    if (!message) return 0;
    // The layout has no slack: what is accepted is exactly what encoding it gives.
    const std::vector<uint8_t> again = BattleCodec::Encode(*message);
    Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
            "an accepted message encodes back to the same bytes");
    return 0;
}
