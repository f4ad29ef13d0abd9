// HostPassClock: the host's waits and clock.
#include "rules/HostPassClock.h"

#include "base/G_Basic.h"

int32_t HostPassClock::Begin(int32_t wait) {
    G_Basic::WaitFor(wait);
    return G_Basic::timeGetTime();
}

// The one wait of a running game outside the pause; the window's key events come in here, and
// wake it at once.
int32_t HostPassClock::NextPass(int32_t due) {
    G_Basic::NapUntil(due);
    G_Basic::DoEvents();
    return G_Basic::timeGetTime();
}
