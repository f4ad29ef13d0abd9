// UpnpMapping: a port mapping asked of the router as a UPnP Internet Gateway Device, through miniupnpc.
#pragma once

#include <memory>

#include "host/RouterMapping.h"

// The router is found by an SSDP search of the local network, unless the address of its
// description is named (a test's own router). Once found it is kept for renewals and the removal.
class UpnpMapping : public RouterMapping {
  public:
    // How long the search waits for routers to answer.
    static constexpr int32_t SEARCH_MS = 1000;

    explicit UpnpMapping(std::string description = {});
    ~UpnpMapping() override;
    std::optional<Mapped> Map(uint16_t port, int32_t leaseSeconds, const std::atomic<bool>& stop) override;
    void Remove(uint16_t port) override;

  private:
    // Finds the router and its outside address; false when none answers.
    bool Find();

    std::string description_;
    struct Router;
    std::unique_ptr<Router> router_;
};
