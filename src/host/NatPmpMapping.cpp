// NatPmpMapping: the public address request, then the mapping request, each awaited with a bound.
#include "host/NatPmpMapping.h"

#include <arpa/inet.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>

#include "host/NatPmpApi.h"
#include "host/RouterAnswer.h"

namespace {

using Clock = std::chrono::steady_clock;

// One exchange with the router: a request sent, its answer read.
class Exchange {
  public:
    Exchange(const NatPmpApi& api, const std::string& gateway) : api_(api) {
        in_addr forced{};
        const bool force = !gateway.empty() && inet_pton(AF_INET, gateway.c_str(), &forced) == 1;
        open_ = api_.init(&natpmp_, force ? 1 : 0, forced.s_addr) == 0;
    }
    ~Exchange() {
        if (open_) api_.close(&natpmp_);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    natpmp_t* Handle() { return open_ ? &natpmp_ : nullptr; }

    // The answer of the given type to the request just sent, within ANSWER_MS; empty otherwise.
    std::optional<natpmpresp_t> Await(uint16_t type, const std::atomic<bool>& stop) {
        const auto end = Clock::now() + std::chrono::milliseconds(NatPmpMapping::ANSWER_MS);
        for (;;) {
            natpmpresp_t answer{};
            const int read = api_.read(&natpmp_, &answer);
            if (read == 0)
                return answer.type == type && answer.resultcode == 0 ? std::optional(answer) : std::nullopt;
            // A datagram that is no answer, or one from elsewhere, is passed over.
            if (read != NATPMP_TRYAGAIN && read != NATPMP_ERR_WRONGPACKETSOURCE &&
                read != NATPMP_ERR_UNSUPPORTEDVERSION && read != NATPMP_ERR_UNSUPPORTEDOPCODE)
                return std::nullopt;
            const auto left = end - Clock::now();
            if (left <= Clock::duration::zero() || stop) return std::nullopt;
            timeval wait{};
            api_.timeout(&natpmp_, &wait);
            const auto leftUs = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            // Short steps, so that a stop is heard soon.
            const long step = std::min<long>({static_cast<long>(leftUs), 100000L,
                                              static_cast<long>(wait.tv_sec * 1000000L + wait.tv_usec)});
            timeval bounded{0, std::max<long>(step, 1000)};
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(natpmp_.s, &readable);
            select(natpmp_.s + 1, &readable, nullptr, nullptr, &bounded);
        }
    }

  private:
    const NatPmpApi& api_;
    natpmp_t natpmp_{};
    bool open_ = false;
};

} // namespace

std::optional<RouterMapping::Mapped> NatPmpMapping::Map(uint16_t port, int32_t leaseSeconds,
                                                        const std::atomic<bool>& stop) {
    const NatPmpApi& api = NatPmpApi::Get();
    if (!api.Loaded()) return std::nullopt;
    Exchange exchange(api, gateway_);
    natpmp_t* natpmp = exchange.Handle();
    if (natpmp == nullptr || api.askAddress(natpmp) < 0) return std::nullopt;
    const auto address = exchange.Await(NATPMP_RESPTYPE_PUBLICADDRESS, stop);
    if (!address) return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address->pnu.publicaddress.addr, text, sizeof text);
    const std::optional<std::string> outside = RouterAnswer::OutsideAddress(text);
    if (!outside) return std::nullopt;
    if (api.askMapping(natpmp, NATPMP_PROTOCOL_UDP, port, port, static_cast<uint32_t>(leaseSeconds)) < 0)
        return std::nullopt;
    const auto mapping = exchange.Await(NATPMP_RESPTYPE_UDPPORTMAPPING, stop);
    // A mapping of another port here, or of none outside, is no mapping of ours.
    if (!mapping || mapping->pnu.newportmapping.privateport != port ||
        mapping->pnu.newportmapping.mappedpublicport == 0 || mapping->pnu.newportmapping.lifetime == 0)
        return std::nullopt;
    return Mapped{*outside, mapping->pnu.newportmapping.mappedpublicport};
}

// A mapping request with no lifetime takes the mapping away.
void NatPmpMapping::Remove(uint16_t port) {
    const NatPmpApi& api = NatPmpApi::Get();
    if (!api.Loaded()) return;
    Exchange exchange(api, gateway_);
    natpmp_t* natpmp = exchange.Handle();
    const std::atomic<bool> never{false};
    if (natpmp != nullptr && api.askMapping(natpmp, NATPMP_PROTOCOL_UDP, port, 0, 0) >= 0)
        exchange.Await(NATPMP_RESPTYPE_UDPPORTMAPPING, never);
}
