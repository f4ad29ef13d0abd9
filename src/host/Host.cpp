// The parts of the host seam shared by every implementation.
#include "host/Host.h"

#include "host/EnetLink.h"
#include "host/HostEvents.h"

void Host::CloseWindow() {
    if (events_) events_->CloseRequested();
}

// The listener is given an empty host name with the port; Waker() lets an arriving message end the
// game's WaitEventUntil.
std::unique_ptr<NetLink> Host::HostBattle(uint16_t port, NetLink::Reason& why,
                                          const NetLink::Greeting& greets) {
    return EnetLink::Listen("", port, why, greets, Waker());
}

// The mapper asks for a lease of PortMapper::LEASE_SECONDS and gets the same waker as the links.
std::unique_ptr<PortMapper> Host::MapPort(uint16_t port) {
    return std::make_unique<PortMapper>(port, PortMapper::LEASE_SECONDS, Waker());
}

std::unique_ptr<NetLink> Host::JoinBattle(const std::string& host, uint16_t port, NetLink::Reason& why) {
    return EnetLink::Connect(host, port, why, Waker());
}
