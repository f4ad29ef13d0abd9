// NatPmpMapping: a port mapping asked of the router by NAT-PMP (RFC 6886), through libnatpmp.
#pragma once

#include "host/RouterMapping.h"

// The router is the default route's gateway, unless one is named (a test's own router).
class NatPmpMapping : public RouterMapping {
  public:
    // An answer is waited for at most this long, whatever libnatpmp's own retries would allow.
    static constexpr int32_t ANSWER_MS = 1500;

    explicit NatPmpMapping(std::string gateway = {}) : gateway_(std::move(gateway)) {}
    std::optional<Mapped> Map(uint16_t port, int32_t leaseSeconds, const std::atomic<bool>& stop) override;
    void Remove(uint16_t port) override;

  private:
    std::string gateway_;
};
