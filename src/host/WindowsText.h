// Converting between the game's UTF-8 text and the UTF-16 that Windows' wide calls take.
#pragma once

#include <string>

// Windows only: every path and text handed to a wide (…W) call goes through here, so that names
// outside the ANSI code page survive.
class WindowsText {
  public:
    static std::wstring Wide(const std::string& utf8);
    static std::string Utf8(const std::wstring& wide);
};
