// DLLs opened at run time through LoadLibraryExW.
#include "host/SharedLibrary.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "host/WindowsError.h"
#include "host/WindowsText.h"

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {}

// A DLL stays loaded to the end of the program, so the handle is simply let go.
SharedLibrary::~SharedLibrary() = default;

bool SharedLibrary::Open() {
    std::call_once(opening_, [this] {
        // The program's folder and the system's, as for the DLLs the executable links; never the
        // current folder or PATH, where another program's copy could stand in.
        handle_ =
            LoadLibraryExW(WindowsText::Wide(soname_).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        if (!handle_) problem_ = soname_ + ": " + WindowsError::Message(GetLastError());
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) {
    if (!Open()) return nullptr;
    void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
    if (!symbol) problem_ = soname_ + ": undefined symbol: " + name;
    return symbol;
}

void* SharedLibrary::RequireSymbol(const char* name) {
    void* symbol = Symbol(name);
    if (symbol) return symbol;
    std::fprintf(stderr, "falkrim: error while loading shared libraries: %s\n", problem_.c_str());
    // The status the POSIX build ends with when the loader fails.
    std::_Exit(127);
}
