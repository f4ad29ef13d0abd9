// The languages the desktop prefers, where it keeps them apart from the environment.
#pragma once

#include <string>

class DesktopLanguages {
  public:
    // The player's preferred languages in the form of LANGUAGE, most preferred first
    // ("ja_JP:en_US"): on Windows from the user's display languages. Empty on POSIX desktops, whose
    // environment (LANGUAGE and the locale variables) is itself that list.
    static std::string List();
};
