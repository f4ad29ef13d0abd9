// PortMapper: asks the home router to forward a hosted battle's UDP port to this computer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// UPnP IGD and NAT-PMP are asked at once, each on a thread of its own; the first mapping made is
// the one shown, and each that was made is kept and taken away again. The mapping has a lease, renewed at
// half its length while the mapper lives, so that a game killed outright leaves the port open no longer than
// the lease; the mapper's end takes it away, waiting a moment at most for the router. Nothing here blocks the
// game: it reads Current whenever the wake it gave is called.
class PortMapper {
  public:
    enum class State { Asking, Mapped, NoRouter };
    struct Outcome {
        State state = State::Asking;
        // Mapped: the router's outside address and port, to give a friend.
        std::string address;
        uint16_t port = 0;
        // The outside address is itself private: the router sits behind another one.
        bool privateAddress = false;
        bool operator==(const Outcome&) const = default;
    };
    // Where to ask; empty: where the network says (an SSDP search, the default route's gateway).
    struct Routers {
        std::string upnpDescription;
        std::string natPmpGateway;
        bool upnp = true;
        bool natPmp = true;
    };
    static constexpr int32_t LEASE_SECONDS = 3600;

    // Starts asking for port; wake (from another thread) whenever the outcome changes.
    PortMapper(uint16_t port, int32_t leaseSeconds, std::function<void()> wake);
    // The same, asking only the routers named.
    PortMapper(uint16_t port, int32_t leaseSeconds, std::function<void()> wake, const Routers& routers);
    ~PortMapper();
    PortMapper(const PortMapper&) = delete;
    PortMapper& operator=(const PortMapper&) = delete;

    Outcome Current() const;

  private:
    struct Shared;
    // Kept by the threads too, which may outlive the mapper while a slow router answers.
    std::shared_ptr<Shared> shared_;
};
