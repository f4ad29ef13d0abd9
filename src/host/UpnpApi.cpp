// Binding miniupnpc's calls from its shared library.
#include "host/UpnpApi.h"

#include <type_traits>

#include "host/SharedLibrary.h"

namespace {
// The library is opened on the first call and kept as a function-local static for the rest of the
// run, so every binding and every problem lookup goes through this one instance.
SharedLibrary& Miniupnpc() {
    static SharedLibrary library(FALKRIM_SONAME_MINIUPNPC);
    return library;
}

// Only the first failure's reason is kept, so problem stays empty just when every name was bound,
// which is what Loaded tests; remove_pointer_t turns the member's pointer type into the function
// type the library binds.
template <typename F> void Bind(F& call, const char* name, std::string& problem) {
    call = Miniupnpc().Bind<std::remove_pointer_t<F>>(name);
    if (!call && problem.empty()) problem = Miniupnpc().Problem();
}
} // namespace

const UpnpApi& UpnpApi::Get() {
    static const UpnpApi api;
    return api;
}

// Every name is tried even after one fails, leaving only the missing calls null.
UpnpApi::UpnpApi() {
    Bind(discover, "upnpDiscoverDevice", problem_);
    Bind(freeDevices, "freeUPNPDevlist", problem_);
    Bind(validIgd, "UPNP_GetValidIGD", problem_);
    Bind(igdFromUrl, "UPNP_GetIGDFromUrl", problem_);
    Bind(freeUrls, "FreeUPNPUrls", problem_);
    Bind(externalAddress, "UPNP_GetExternalIPAddress", problem_);
    Bind(addMapping, "UPNP_AddPortMapping", problem_);
    Bind(deleteMapping, "UPNP_DeletePortMapping", problem_);
    Bind(mappingEntry, "UPNP_GetSpecificPortMappingEntry", problem_);
}
