// Shared libraries opened at run time through the dynamic loader.
#include "host/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {}

SharedLibrary::~SharedLibrary() {
    // RTLD_NODELETE keeps the code mapped: this only gives the handle back.
    if (handle_) dlclose(handle_);
}

bool SharedLibrary::Open() {
    std::call_once(opening_, [this] {
        handle_ = dlopen(soname_.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle_) problem_ = dlerror();
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) {
    if (!Open()) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        const char* why = dlerror();
        problem_ = why ? why : soname_ + ": " + name + " is null";
    }
    return symbol;
}

void* SharedLibrary::RequireSymbol(const char* name) {
    void* symbol = Symbol(name);
    if (symbol) return symbol;
    std::fprintf(stderr, "falkrim: error while loading shared libraries: %s\n", problem_.c_str());
    // The loader's own status for a library it cannot load.
    std::_Exit(127);
}
