// The process's UTF-8 character type and the player's locale variables behind it.
#include "host/CharacterLocale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

// The object PlayerVariable consults; set by the constructor, cleared by the destructor, so only
// one may live at a time.
const CharacterLocale* gActive = nullptr;

} // namespace

CharacterLocale::CharacterLocale() {
    gActive = this;
    const char* chosen = std::setlocale(LC_CTYPE, "");
    // Keeps the player's own locale when setlocale accepts it and its codeset is UTF-8; otherwise
    // LC_ALL is replaced.
    if (chosen && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    // Saved before setenv overwrites it, so the destructor and PlayerVariable can still give it.
    if (const char* lcAll = std::getenv("LC_ALL")) playerLcAll_ = lcAll;
    replaced_ = true;
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

CharacterLocale::~CharacterLocale() {
    if (replaced_) {
        if (playerLcAll_)
            setenv("LC_ALL", playerLcAll_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        std::setlocale(LC_CTYPE, "");
    }
    gActive = nullptr;
}

const char* CharacterLocale::PlayerVariable(const char* name) {
    // LC_ALL is the only variable replaced, so any other name goes straight to getenv.
    if (gActive && gActive->replaced_ && std::strcmp(name, "LC_ALL") == 0)
        return gActive->playerLcAll_ ? gActive->playerLcAll_->c_str() : nullptr;
    return std::getenv(name);
}
