// CharacterLocale: a UTF-8 character type for this process, without hiding the player's locale.
#pragma once

#include <optional>
#include <string>

// X11 message boxes draw their Japanese text only under a UTF-8 character type, and SDL takes
// the locale afresh from the environment for each box; a session that names no UTF-8 locale
// that exists here therefore gets LC_ALL=C.UTF-8 for as long as this object lives. The player's
// own variables still choose the language: PlayerVariable reads them as they were before.
// One at a time; the environment is put back when it ends.
class CharacterLocale {
  public:
    CharacterLocale();
    ~CharacterLocale();
    CharacterLocale(const CharacterLocale&) = delete;
    CharacterLocale& operator=(const CharacterLocale&) = delete;

    // The player's value of an environment variable (getenv's, unless this process replaced
    // it); null when unset.
    static const char* PlayerVariable(const char* name);

  private:
    bool replaced_ = false;
    // The player's LC_ALL, when one was set.
    std::optional<std::string> playerLcAll_;
};
