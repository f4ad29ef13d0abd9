// RouterMapping: one way of asking a home router to forward a UDP port (UPnP IGD, NAT-PMP).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// Each call blocks, for a bounded time, on the router's answers; PortMapper runs them on threads
// of their own. stop asks a call in progress to give up early where the protocol allows.
class RouterMapping {
  public:
    struct Mapped {
        // The router's outside address and port, checked by RouterAnswer.
        std::string address;
        uint16_t port = 0;
    };

    virtual ~RouterMapping() = default;
    // Asks for (or renews) the mapping of the port on the router's outside to the same port here,
    // for leaseSeconds; empty when no router answered, it refused, or its answer did not hold.
    virtual std::optional<Mapped> Map(uint16_t port, int32_t leaseSeconds, const std::atomic<bool>& stop) = 0;
    // Takes the mapping away again.
    virtual void Remove(uint16_t port) = 0;
};
