// Language: which catalog the player's texts come from.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/Catalog.h"

// The setting Language in the "UI" section of "falKRIM.ini" names a catalog ("ja", "en", or
// the code of any other present); without one the desktop's preferred languages decide.
class Language {
  public:
    // An environment variable's value, or null when it is unset (getenv).
    using Environment = std::function<const char*(const char*)>;
    // Whether a catalog of this code exists.
    using Present = std::function<bool(std::string_view)>;

    static constexpr const char* kOriginal = "ja";
    static constexpr const char* kFallback = "en";

    // The setting when a catalog of it is present. Otherwise the preferred languages: the list
    // in LANGUAGE, then the locale of the first of LC_ALL, LC_MESSAGES and LANG that is set; the
    // first with a catalog wins ("pt_BR" before "pt"), English when the languages named have
    // none, and the original Japanese when no language is named (C, C.UTF-8, POSIX).
    static std::string Choose(std::string_view setting, const Environment& environment,
                              const Present& present);
    // The catalog that the settings file in the data folder and the player's environment choose;
    // on Windows the user's display languages stand in for an unset LANGUAGE.
    static Catalog Chosen(const std::string& dataFolder);
};
