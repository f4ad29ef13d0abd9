// The few miniupnpc calls that ask a home router to forward a port, looked up at run time.
#pragma once

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnpdev.h>

#include <string>

// The library is opened when a game first hosts, never linked into the game: start-up has no use
// for it, and a computer without it still hosts, with the forwarding left to the player.
class UpnpApi {
  public:
    // Opens the library (once for the program) and binds every call.
    static const UpnpApi& Get();

    // Whether every call was found.
    bool Loaded() const { return problem_.empty(); }

    decltype(&::upnpDiscoverDevice) discover = nullptr;
    decltype(&::freeUPNPDevlist) freeDevices = nullptr;
    decltype(&::UPNP_GetValidIGD) validIgd = nullptr;
    decltype(&::UPNP_GetIGDFromUrl) igdFromUrl = nullptr;
    decltype(&::FreeUPNPUrls) freeUrls = nullptr;
    decltype(&::UPNP_GetExternalIPAddress) externalAddress = nullptr;
    decltype(&::UPNP_AddPortMapping) addMapping = nullptr;
    decltype(&::UPNP_DeletePortMapping) deleteMapping = nullptr;
    decltype(&::UPNP_GetSpecificPortMappingEntry) mappingEntry = nullptr;

  private:
    UpnpApi();
    std::string problem_;
};
