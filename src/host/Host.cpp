// The parts of the host seam shared by every implementation.
#include "host/Host.h"

#include "host/HostEvents.h"

void Host::CloseWindow() {
    if (events_) events_->CloseRequested();
}
