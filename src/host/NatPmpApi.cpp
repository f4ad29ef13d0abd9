// Binding libnatpmp's calls from its shared library.
#include "host/NatPmpApi.h"

#include <type_traits>

#include "host/SharedLibrary.h"

namespace {
// Opened on first use and kept open for the rest of the process.
SharedLibrary& Natpmp() {
    static SharedLibrary library(FALKRIM_SONAME_NATPMP);
    return library;
}

// A missing call leaves its pointer null; only the first failure's problem is kept, so Loaded is
// false if any call is missing.
template <typename F> void Bind(F& call, const char* name, std::string& problem) {
    call = Natpmp().Bind<std::remove_pointer_t<F>>(name);
    if (!call && problem.empty()) problem = Natpmp().Problem();
}
} // namespace

// Built once, on the first Get, so the six lookups run only once.
const NatPmpApi& NatPmpApi::Get() {
    static const NatPmpApi api;
    return api;
}

NatPmpApi::NatPmpApi() {
    Bind(init, "initnatpmp", problem_);
    Bind(close, "closenatpmp", problem_);
    Bind(askAddress, "sendpublicaddressrequest", problem_);
    Bind(askMapping, "sendnewportmappingrequest", problem_);
    Bind(timeout, "getnatpmprequesttimeout", problem_);
    Bind(read, "readnatpmpresponseorretry", problem_);
}
