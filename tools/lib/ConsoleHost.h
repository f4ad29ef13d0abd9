// ConsoleHost: the virtual host with its message boxes printed on standard error.
#pragma once

#include "host/VirtualHost.h"

// For programs without a window (the tools) and for tests whose messages must outlive a child
// process: every box is printed as one text and answered Ok (or Yes).
class ConsoleHost : public VirtualHost {
  public:
    using VirtualHost::VirtualHost;
    Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon icon) override;
};
