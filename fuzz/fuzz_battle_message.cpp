// Fuzzes what a network peer can send: any bytes as one message, and as a conversation with a
// hosting battle session, which must hold the peer to its own setup and pictures whatever it sends.
// An input is a run of messages, each a length byte and that many bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "base/BattleRules.h"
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
    int64_t rows = 0;
    size_t messages = 0;
    for (size_t at = 0; at < data.size(); ++messages) {
        const bool ended = session.State() == BattleSession::Phase::Ended;
        const size_t length = std::min<size_t>(data[at], data.size() - at - 1);
        const auto message = data.subspan(at + 1, length);
        at += 1 + length;
        DecodeOne(message);
        peer->Send(message);
        session.Update(++now);
        if (ended && session.State() == BattleSession::Phase::Setup) rows = 0; // a rematch began
        rows += session.TakeRows();
        if (session.State() == BattleSession::Phase::Closed) {
            Require(session.Why() != BattleSession::Trouble::None, "a closed session says why");
            return;
        }
        const BattleMessage::Panel& panel = session.TheirPanel();
        const BattleMessage::Setup& setup = session.TheirSetup();
        Require(panel == BattleMessage::Panel{} ||
                    (panel.level == setup.level && panel.hazard == setup.hazard),
                "the peer's panel keeps the level and hazard it chose");
        Require(rows <= BattleRules::MostRowsFor(panel.lines), "no more rows than the peer's lines earned");
        if (session.Verdict()) session.AskRematch();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeOne({data, size});
    Converse({data, size});
    return 0;
}
