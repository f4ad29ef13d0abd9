// Message boxes as lines on standard error.
#include "lib/ConsoleHost.h"

#include <iostream>

Host::Answer ConsoleHost::MessageBox(const std::string& text, const std::string&, Buttons buttons, Icon) {
    std::cerr << text << std::endl;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}
