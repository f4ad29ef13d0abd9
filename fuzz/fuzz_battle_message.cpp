// Fuzzes what a network peer can send: any bytes as one message, and as a conversation with a
// hosting battle session. An input is a run of messages, each a length byte and that many bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "host/MemoryWire.h"
#include "net/BattleCodec.h"
#include "net/BattleSession.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_battle_message: %s\n", what);
    std::abort();
}

// The layout has no slack: what is accepted is exactly what encoding it gives.
void DecodeOne(std::span<const uint8_t> bytes) {
    const auto message = BattleCodec::Decode(bytes);
    if (!message) return;
    const std::vector<uint8_t> again = BattleCodec::Encode(*message);
    Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
            "an accepted message encodes back to the same bytes");
}

void Converse(std::span<const uint8_t> data) {
    int32_t now = 0;
    MemoryWire wire([&now] { return now; }, {0, 0});
    auto peer = wire.End(1);
    auto ours = wire.End(0);
    BattleSession session(*ours, BattleSession::Role::Host, now);
    session.SetOurSetup({0, 0, 0, 0, true});
    int32_t rows = 0;
    size_t messages = 0;
    for (size_t at = 0; at < data.size(); ++messages) {
        const size_t length = std::min<size_t>(data[at], data.size() - at - 1);
        const auto message = data.subspan(at + 1, length);
        at += 1 + length;
        DecodeOne(message);
        peer->Send(message);
        session.Update(++now);
        rows += session.TakeRows();
        if (session.State() == BattleSession::Phase::Closed) {
            Require(session.Why() != BattleSession::Trouble::None, "a closed session says why");
            return;
        }
        if (session.Verdict()) session.AskRematch();
    }
    Require(rows <= 4 * static_cast<int32_t>(messages), "no more rows than the messages could carry");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeOne({data, size});
    Converse({data, size});
    return 0;
}
