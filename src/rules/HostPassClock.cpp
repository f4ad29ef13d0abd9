// HostPassClock: the host's waits and clock.
#include "rules/HostPassClock.h"

#include "base/G_Basic.h"

int32_t HostPassClock::Begin(int32_t wait) {
    G_Basic::WaitFor(wait);
    return G_Basic::timeGetTime();
}

// The one wait of a running game outside the pause; the window's key events and the network's
// messages come in here, and wake it at once.
int32_t HostPassClock::NextPass(int32_t due) {
    G_Basic::WaitWake(due);
    return G_Basic::timeGetTime();
}
