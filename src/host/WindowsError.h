// Windows' error codes as the errno values the game's file code reports everywhere.
#pragma once

#include <string>

// Windows only. The file classes answer with errno values (ENOENT, EACCES, ENOSPC, ...) on every
// system, so that callers and their messages stay the same.
class WindowsError {
  public:
    // The errno value nearest to a GetLastError code; EIO for one with no counterpart.
    static int Errno(unsigned long code);
    // The system's own words for a GetLastError code, without the closing line break.
    static std::string Message(unsigned long code);
};
