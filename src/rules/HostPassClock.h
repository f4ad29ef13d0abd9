// HostPassClock: the passes of a game played here, on the host's clock.
#pragma once

#include "rules/PassClock.h"

class HostPassClock : public PassClock {
  public:
    int32_t Begin(int32_t wait) override;
    int32_t NextPass(int32_t due) override;
    void Paused(int32_t) override {}
};
