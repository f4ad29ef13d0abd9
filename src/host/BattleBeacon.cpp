// BattleBeacon: the query and answer datagrams, over ENet's plain sockets.
#include "host/BattleBeacon.h"

#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The query is exactly these eight bytes; Handle answers only a datagram of exactly this size
// whose bytes match them.
constexpr std::array<uint8_t, 8> kQuery = {'f', 'a', 'l', 'K', 'R', 'I', 'M', '?'};
constexpr std::array<uint8_t, 8> kAnswer = {'f', 'a', 'l', 'K', 'R', 'I', 'M', '!'};
// An answer is the eight-byte word followed by the game port in two bytes, high byte first, so ten
// bytes in all.
constexpr size_t kAnswerSize = kAnswer.size() + 2;
// Datagrams handled per call, so that a flood of them cannot hold up a frame.
constexpr int kDatagramsPerService = 32;

// Non-blocking, so Handle's receive returns at once when nothing waits; broadcast lets a query go
// to a network's broadcast address. ENET_SOCKET_NULL comes back when no socket can be made, and
// the options' results are not checked.
ENetSocket Datagrams() {
    const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) return s;
    enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
    // Several games on one computer may each host a battle.
    enet_socket_set_option(s, ENET_SOCKOPT_REUSEADDR, 1);
    return s;
}

// Empty text when ENet cannot render the address; LocalAddresses skips such entries.
std::string AddressText(const ENetAddress& a) {
    char text[64] = {};
    if (enet_address_get_host_ip(&a, text, sizeof text) != 0) return {};
    return text;
}

} // namespace

// The watch is made only when a wake is given, so a beacon without one is handled only when the
// game calls Service.
BattleBeacon::BattleBeacon(int socket, uint16_t gamePort, std::function<void()> wake)
    : socket_(socket), gamePort_(gamePort) {
    if (wake) watch_ = std::make_unique<SocketWatch>(socket, std::move(wake));
}

// On a failed bind the socket is destroyed before null is returned, so no socket outlives the
// failure.
std::unique_ptr<BattleBeacon> BattleBeacon::Answer(uint16_t queryPort, uint16_t gamePort,
                                                   std::function<void()> wake) {
    const ENetSocket s = Datagrams();
    if (s == ENET_SOCKET_NULL) return nullptr;
    ENetAddress at{ENET_HOST_ANY, queryPort};
    if (enet_socket_bind(s, &at) != 0) {
        enet_socket_destroy(s);
        return nullptr;
    }
    return std::unique_ptr<BattleBeacon>(new BattleBeacon(s, gamePort, std::move(wake)));
}

// The query is sent once, before the beacon exists, and its send result is not checked; a lost
// datagram leaves Battles empty. A gamePort of 0 marks this beacon as one that asks.
std::unique_ptr<BattleBeacon> BattleBeacon::Ask(const std::string& address, uint16_t queryPort,
                                                std::function<void()> wake) {
    ENetAddress to{0, queryPort};
    if (enet_address_set_host_ip(&to, address.c_str()) != 0) return nullptr;
    const ENetSocket s = Datagrams();
    if (s == ENET_SOCKET_NULL) return nullptr;
    ENetBuffer query{const_cast<uint8_t*>(kQuery.data()), kQuery.size()};
    enet_socket_send(s, &to, &query, 1);
    return std::unique_ptr<BattleBeacon>(new BattleBeacon(s, 0, std::move(wake)));
}

// The watch is dropped before the socket it watches is destroyed.
BattleBeacon::~BattleBeacon() {
    watch_.reset();
    enet_socket_destroy(socket_);
}

// Reads 0 when the address cannot be had; after Answer with queryPort 0 this is the port the
// system chose.
uint16_t BattleBeacon::Port() const {
    ENetAddress at{};
    return enet_socket_get_address(socket_, &at) == 0 ? at.port : 0;
}

// Stops after 32 datagrams or when none is waiting, whichever comes first; the watch is rearmed
// only after that.
void BattleBeacon::Service() {
    for (int n = 0; n < kDatagramsPerService && Handle(); ++n) {
    }
    if (watch_) watch_->Rearm();
}

// Any datagram received counts as handled, matching or not, so Service keeps draining the queue.
bool BattleBeacon::Handle() {
    std::array<uint8_t, 64> bytes{};
    ENetBuffer buffer{bytes.data(), bytes.size()};
    ENetAddress from{};
    const int size = enet_socket_receive(socket_, &from, &buffer, 1);
    if (size <= 0) return false;
    const auto begins = [&](const auto& word) { return std::equal(word.begin(), word.end(), bytes.begin()); };
    if (gamePort_ != 0 && size == static_cast<int>(kQuery.size()) && begins(kQuery)) {
        std::array<uint8_t, kAnswerSize> answer{};
        std::copy(kAnswer.begin(), kAnswer.end(), answer.begin());
        // Port 5000 (0x1388) goes out as bytes 0x13 then 0x88, and the asking side joins them back
        // in that order.
        answer[kAnswer.size()] = static_cast<uint8_t>(gamePort_ >> 8);
        answer[kAnswer.size() + 1] = static_cast<uint8_t>(gamePort_);
        ENetBuffer reply{answer.data(), answer.size()};
        enet_socket_send(socket_, &from, &reply, 1);
    } else if (gamePort_ == 0 && size == static_cast<int>(kAnswerSize) && begins(kAnswer)) {
        const Battle found{AddressText(from),
                           static_cast<uint16_t>(bytes[kAnswer.size()] << 8 | bytes[kAnswer.size() + 1])};
        // An answer naming port 0 is dropped, as is one already listed with the same address and
        // port, and any beyond MAX_BATTLES.
        if (found.port != 0 && battles_.size() < MAX_BATTLES &&
            std::find(battles_.begin(), battles_.end(), found) == battles_.end())
            battles_.push_back(found);
    }
    return true;
}

std::vector<std::string> BattleBeacon::LocalAddresses() {
    std::vector<std::string> outside, loopback;
    ifaddrs* list = nullptr;
    // Any failure to list the interfaces gives an empty list.
    if (getifaddrs(&list) != 0) return {};
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        ENetAddress a{};
        std::memcpy(&a.host, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, sizeof a.host);
        const std::string text = AddressText(a);
        if (text.empty()) continue;
        (text.rfind("127.", 0) == 0 ? loopback : outside).push_back(text);
    }
    freeifaddrs(list);
    // Addresses beginning "127." were gathered apart and go after all others; each group keeps the
    // order the system listed them in.
    outside.insert(outside.end(), loopback.begin(), loopback.end());
    return outside;
}
