// On POSIX desktops the environment holds the preferred languages.
#include "host/DesktopLanguages.h"

std::string DesktopLanguages::List() {
    return {};
}
