// MemoryWire: a link between two games in one process, with a delay and losses, in a given time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "host/NetLink.h"

// The wire carries messages between its two ends as a reliable datagram link would: each message
// arrives after the delay, a lost datagram is sent again after a resend interval, and the order is
// kept. Time is whatever the clock says, so tests run it in virtual milliseconds. A cut stops
// everything in flight without telling either end, as a pulled cable does; a closed end tells the
// other after the delay. The wire must outlive its ends.
class MemoryWire {
  public:
    using Clock = std::function<int32_t()>;
    struct Conditions {
        int32_t delayMs = 0;
        // The chance that one datagram is lost, 0 to 1.
        double loss = 0;
    };

    MemoryWire(Clock clock, Conditions conditions, uint32_t seed = 26);

    // The end of side 0 or 1; each is handed out once. An end is connecting until the other has
    // been handed out too, as a hosting game's link is until a guest comes.
    std::unique_ptr<NetLink> End(int side);
    bool BothEndsOut() const { return handedOut_[0] && handedOut_[1]; }
    void SetConditions(Conditions conditions) { conditions_ = conditions; }
    void Cut() { cut_ = true; }

    // What the ends call.
    void Send(int from, std::span<const uint8_t> message);
    bool Arrived(int to, std::vector<uint8_t>& message);
    void Close(int from);
    bool ClosedBy(int side) const;
    NetLink::Traffic Counts(int side) const { return traffic_[side]; }

  private:
    struct Datagram {
        int32_t arrivesAt;
        std::vector<uint8_t> bytes;
    };
    // When a message sent now gets through, counting the resends its losses cost.
    int32_t ArrivalTime(int to);

    Clock clock_;
    Conditions conditions_;
    std::mt19937 random_;
    bool cut_ = false;
    std::array<bool, 2> handedOut_{};
    std::array<std::deque<Datagram>, 2> inFlight_;
    std::array<int32_t, 2> lastArrival_{};
    // When each side's goodbye reaches the other; empty while it has not said it.
    std::array<std::optional<int32_t>, 2> closedAt_;
    std::array<NetLink::Traffic, 2> traffic_;
};
