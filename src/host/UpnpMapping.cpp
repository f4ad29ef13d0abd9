// UpnpMapping: the search, the outside address, the mapping, and a look at what the router holds.
#include "host/UpnpMapping.h"

#include "host/RouterAnswer.h"
#include "host/UpnpApi.h"

namespace {
constexpr const char* kProtocol = "UDP";
constexpr const char* kDescription = "falKRIM battle";
constexpr const char* kGateway = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
} // namespace

struct UpnpMapping::Router {
    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    std::string outside;
};

UpnpMapping::UpnpMapping(std::string description) : description_(std::move(description)) {}

UpnpMapping::~UpnpMapping() {
    if (router_) UpnpApi::Get().freeUrls(&router_->urls);
}

bool UpnpMapping::Find() {
    const UpnpApi& api = UpnpApi::Get();
    if (!api.Loaded()) return false;
    auto router = std::make_unique<Router>();
    int found = 0;
    if (!description_.empty()) {
        found = api.igdFromUrl(description_.c_str(), &router->urls, &router->data, router->lanAddress,
                               sizeof router->lanAddress);
    } else {
        int error = 0;
        // One search, for the first version of the gateway, which later versions answer too: a
        // search of every kind would wait its full time for each.
        UPNPDev* devices = api.discover(kGateway, SEARCH_MS, nullptr, nullptr, 0, 0, 2, &error);
        if (devices == nullptr) return false;
        // 1 is a gateway that says it is connected; the others have their URLs set all the same.
        const int valid = api.validIgd(devices, &router->urls, &router->data, router->lanAddress,
                                       sizeof router->lanAddress);
        api.freeDevices(devices);
        if (valid != 0 && valid != 1) api.freeUrls(&router->urls);
        found = valid == 1 ? 1 : 0;
    }
    if (found != 1 || router->urls.controlURL == nullptr) return false;
    char outside[40] = {};
    const int asked = api.externalAddress(router->urls.controlURL, router->data.first.servicetype, outside);
    outside[sizeof outside - 1] = '\0';
    const std::optional<std::string> address =
        asked == 0 ? RouterAnswer::OutsideAddress(outside) : std::nullopt;
    if (!address) {
        api.freeUrls(&router->urls);
        return false;
    }
    router->outside = *address;
    router_ = std::move(router);
    return true;
}

std::optional<RouterMapping::Mapped> UpnpMapping::Map(uint16_t port, int32_t leaseSeconds,
                                                      const std::atomic<bool>& stop) {
    if (!router_ && !Find()) return std::nullopt;
    if (stop) return std::nullopt;
    const UpnpApi& api = UpnpApi::Get();
    const char* control = router_->urls.controlURL;
    const char* service = router_->data.first.servicetype;
    const std::string ours = std::to_string(port), lease = std::to_string(leaseSeconds);
    if (api.addMapping(control, service, ours.c_str(), ours.c_str(), router_->lanAddress, kDescription,
                       kProtocol, nullptr, lease.c_str()) != 0)
        return std::nullopt;
    // The router's own word on what it now holds there: a mapping to another port or computer
    // is not ours.
    char client[64] = {}, inside[8] = {}, description[80] = {}, enabled[8] = {}, duration[16] = {};
    if (api.mappingEntry(control, service, ours.c_str(), kProtocol, nullptr, client, inside, description,
                         enabled, duration) != 0)
        return std::nullopt;
    inside[sizeof inside - 1] = client[sizeof client - 1] = '\0';
    if (RouterAnswer::Port(inside) != port || std::string(client) != router_->lanAddress) return std::nullopt;
    return Mapped{router_->outside, port};
}

void UpnpMapping::Remove(uint16_t port) {
    if (!router_) return;
    const std::string ours = std::to_string(port);
    UpnpApi::Get().deleteMapping(router_->urls.controlURL, router_->data.first.servicetype, ours.c_str(),
                                 kProtocol, nullptr);
}
