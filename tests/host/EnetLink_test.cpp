// The ENet link on loopback: connecting, messages both ways, goodbyes, silence, floods.
#include "host/EnetLink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "UdpRelay.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::vector<uint8_t> Numbered(int n) {
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
}

// Polls both links every millisecond until done() or the time is up; the time it took.
template <typename Done> milliseconds PollUntil(NetLink& a, NetLink& b, milliseconds limit, Done done) {
    const auto start = Clock::now();
    while (!done() && Clock::now() - start < limit) {
        a.State();
        b.State();
        std::this_thread::sleep_for(milliseconds(1));
    }
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// A host on loopback and a guest joined to it, directly or through a relay with a delay (0 and
// up) and a loss.
struct Pair {
    explicit Pair(int delayMs = -1, double loss = 0, bool join = true) {
        NetLink::Reason why{};
        host = EnetLink::Listen("127.0.0.1", 0, why, [](std::span<const uint8_t> m) {
            return std::vector<uint8_t>(m.begin(), m.end()) == kGreeting;
        });
        EXPECT_TRUE(host) << static_cast<int>(why);
        if (delayMs >= 0) relay = std::make_unique<UdpRelay>(host->Port(), delayMs, loss);
        if (!join) return;
        guest = EnetLink::Connect("127.0.0.1", relay ? relay->Port() : host->Port(), why);
        EXPECT_TRUE(guest) << static_cast<int>(why);
    }
    // The guest connects and greets; the host keeps it.
    bool Connect() {
        PollUntil(*host, *guest, milliseconds(3000),
                  [&] { return guest->State() == NetLink::Status::Connected; });
        guest->Send(kGreeting);
        PollUntil(*host, *guest, milliseconds(3000),
                  [&] { return host->State() == NetLink::Status::Connected; });
        const auto greeting = host->Receive();
        return greeting == kGreeting && guest->State() == NetLink::Status::Connected;
    }
    static inline const std::vector<uint8_t> kGreeting = {'H', 'i'};
    std::unique_ptr<EnetLink> host;
    std::unique_ptr<UdpRelay> relay;
    std::unique_ptr<EnetLink> guest;
};

// Sends count numbered messages each way and collects what arrives.
void Exchange(Pair& p, int count, std::vector<int>& atHost, std::vector<int>& atGuest) {
    auto collect = [](NetLink& link, std::vector<int>& got) {
        while (auto m = link.Receive())
            got.push_back((*m)[0] | (*m)[1] << 8);
    };
    for (int n = 0; n < count; ++n) {
        p.host->Send(Numbered(n));
        p.guest->Send(Numbered(1000 + n));
        collect(*p.host, atHost);
        collect(*p.guest, atGuest);
        std::this_thread::sleep_for(milliseconds(2));
    }
    // ENet backs off its resends of a packet lost again and again, which a loaded machine's late
    // relay makes likelier; the wait ends as soon as everything is in.
    PollUntil(*p.host, *p.guest, milliseconds(30000), [&] {
        collect(*p.host, atHost);
        collect(*p.guest, atGuest);
        return atHost.size() >= static_cast<size_t>(count) && atGuest.size() >= static_cast<size_t>(count);
    });
}

void ExpectAllInOrder(const std::vector<int>& atHost, const std::vector<int>& atGuest, int count) {
    ASSERT_EQ(atHost.size(), static_cast<size_t>(count));
    ASSERT_EQ(atGuest.size(), static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        EXPECT_EQ(atGuest[n], n);
        EXPECT_EQ(atHost[n], 1000 + n);
    }
}

TEST(EnetLink, MessagesCrossBothWaysInOrder) {
    Pair p;
    ASSERT_TRUE(p.Connect());
    std::vector<int> atHost, atGuest;
    Exchange(p, 200, atHost, atGuest);
    ExpectAllInOrder(atHost, atGuest, 200);
    EXPECT_GT(p.host->Counts().bytesSent, 400);
    EXPECT_GT(p.guest->Counts().bytesReceived, 400);
}

TEST(EnetLink, ThroughADelayingLossyRelayEveryMessageArrivesOnce) {
    Pair p(80, 0.05);
    ASSERT_TRUE(p.Connect());
    std::vector<int> atHost, atGuest;
    Exchange(p, 300, atHost, atGuest);
    ExpectAllInOrder(atHost, atGuest, 300);
    EXPECT_GT(p.relay->Dropped(), 0);
}

TEST(EnetLink, AGoodbyeIsNoticedAtOnce) {
    Pair p;
    ASSERT_TRUE(p.Connect());
    p.guest->Close();
    EXPECT_LT(PollUntil(*p.host, *p.guest, milliseconds(3000),
                        [&] { return p.host->State() == NetLink::Status::Closed; }),
              milliseconds(1000));
    EXPECT_EQ(p.host->Why(), NetLink::Reason::PeerLeft);
}

TEST(EnetLink, APeerFallenSilentIsTakenForGoneInTime) {
    Pair p(0, 0);
    ASSERT_TRUE(p.Connect());
    p.relay->Cut();
    const milliseconds took = PollUntil(*p.host, *p.guest, milliseconds(6000), [&] {
        return p.host->State() == NetLink::Status::Closed && p.guest->State() == NetLink::Status::Closed;
    });
    EXPECT_LE(took.count(), 3000);
    EXPECT_EQ(p.host->Why(), NetLink::Reason::Lost);
    EXPECT_EQ(p.guest->Why(), NetLink::Reason::Lost);
}

TEST(EnetLink, NobodyListeningIsReportedInTime) {
    NetLink::Reason why{};
    // A port just freed, so nobody listens there.
    uint16_t port = EnetLink::Listen("127.0.0.1", 0, why)->Port();
    auto guest = EnetLink::Connect("127.0.0.1", port, why);
    ASSERT_TRUE(guest);
    const auto start = Clock::now();
    while (guest->State() != NetLink::Status::Closed && Clock::now() - start < milliseconds(6000))
        std::this_thread::sleep_for(milliseconds(1));
    EXPECT_LE(Clock::now() - start, milliseconds(3000));
    EXPECT_EQ(guest->Why(), NetLink::Reason::NoAnswer);
}

// (An unknown host name is left untried: looking it up would ask a name server off this machine.)
TEST(EnetLink, APortInUseIsRefused) {
    NetLink::Reason why{};
    auto first = EnetLink::Listen("127.0.0.1", 0, why);
    ASSERT_TRUE(first);
    EXPECT_FALSE(EnetLink::Listen("127.0.0.1", first->Port(), why));
    EXPECT_EQ(why, NetLink::Reason::PortTaken);
}

TEST(EnetLink, AFloodClosesTheLinkInsteadOfQueueingWithoutEnd) {
    Pair p;
    ASSERT_TRUE(p.Connect());
    for (size_t n = 0; n < 2 * NetLink::MAX_WAITING; ++n)
        p.guest->Send(Numbered(static_cast<int>(n)));
    PollUntil(*p.host, *p.guest, milliseconds(3000),
              [&] { return p.host->State() == NetLink::Status::Closed; });
    EXPECT_EQ(p.host->Why(), NetLink::Reason::Flooded);
}

// A datagram socket of the test's own on loopback, sending raw bytes at a port.
struct RawSocket {
    RawSocket() : fd(socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~RawSocket() { close(fd); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    int fd;
};

// ENet's connection request as a peer sends it, big-endian: the header (no peer yet, with a sent
// time), the command (connect, to be acknowledged, reliable number 1) and its fields.
std::vector<uint8_t> RawConnect(uint32_t connectId) {
    std::vector<uint8_t> b;
    const auto u16 = [&b](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    };
    const auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xffff);
    };
    u16(0x8fff);
    u16(0);
    b.push_back(0x82);
    b.push_back(0xff);
    u16(1);
    u16(0);
    b.push_back(0xff);
    b.push_back(0xff);
    for (const uint32_t v : {1400u, 32768u, 1u, 0u, 0u, 5000u, 2u, 2u, connectId, 0u})
        u32(v);
    return b;
}

// Every slot taken by a squatter of one kind: a half-open connection, a peer that never greets, one
// that says something else first. Once the time to greet is over they are gone, and a real guest
// is kept at once.
TEST(EnetLink, SquattersNeverKeepARealGuestOut) {
    enum class Kind { HalfOpen, Silent, NoGreeting };
    for (const Kind kind : {Kind::HalfOpen, Kind::Silent, Kind::NoGreeting}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Pair p(-1, 0, false);
        std::vector<std::unique_ptr<RawSocket>> raw;
        std::vector<std::unique_ptr<EnetLink>> squatters;
        for (size_t n = 0; n < EnetLink::CANDIDATES; ++n) {
            if (kind == Kind::HalfOpen) {
                raw.push_back(std::make_unique<RawSocket>());
                raw.back()->SendTo(p.host->Port(), RawConnect(static_cast<uint32_t>(7 + n)));
                continue;
            }
            NetLink::Reason why{};
            squatters.push_back(EnetLink::Connect("127.0.0.1", p.host->Port(), why));
            ASSERT_TRUE(squatters.back());
        }
        const std::vector<uint8_t> kJunk = {'X'};
        const auto serviceSquatters = [&] {
            for (auto& s : squatters)
                if (s->State() == NetLink::Status::Connected && kind == Kind::NoGreeting) s->Send(kJunk);
        };
        PollUntil(*p.host, *p.host, milliseconds(EnetLink::GREET_MS + 300), [&] {
            serviceSquatters();
            return false;
        });
        NetLink::Reason why{};
        p.guest = EnetLink::Connect("127.0.0.1", p.host->Port(), why);
        bool greeted = false;
        const auto took = PollUntil(*p.host, *p.guest, milliseconds(6000), [&] {
            serviceSquatters();
            if (!greeted && p.guest->State() == NetLink::Status::Connected) {
                p.guest->Send(Pair::kGreeting);
                greeted = true;
            }
            return p.host->State() == NetLink::Status::Connected;
        });
        EXPECT_LE(took.count(), 1000);
        ASSERT_EQ(p.host->State(), NetLink::Status::Connected);
        EXPECT_EQ(p.host->Receive(), Pair::kGreeting);
        PollUntil(*p.host, *p.guest, milliseconds(3000), [&] {
            serviceSquatters();
            return std::all_of(squatters.begin(), squatters.end(),
                               [](auto& s) { return s->State() == NetLink::Status::Closed; });
        });
        for (auto& s : squatters)
            EXPECT_EQ(s->State(), NetLink::Status::Closed);
    }
}

// Datagrams longer than ENet takes, a thousand a second from a stranger, while a battle's messages
// go on at the pace of frames: none of them is lost and the link stays up.
TEST(EnetLink, OversizedDatagramsAreSkippedWithoutLosingThePeer) {
    Pair p;
    ASSERT_TRUE(p.Connect());
    RawSocket stranger;
    const std::vector<uint8_t> oversized(4097, 0x5a);
    std::vector<int> got;
    const auto start = Clock::now();
    int sent = 0;
    while (Clock::now() - start < milliseconds(3000)) {
        for (int n = 0; n < 16; ++n)
            stranger.SendTo(p.host->Port(), oversized);
        p.guest->Send(Numbered(sent++));
        p.guest->State();
        while (auto m = p.host->Receive())
            got.push_back((*m)[0] | (*m)[1] << 8);
        std::this_thread::sleep_for(milliseconds(16));
    }
    PollUntil(*p.host, *p.guest, milliseconds(2000), [&] {
        while (auto m = p.host->Receive())
            got.push_back((*m)[0] | (*m)[1] << 8);
        return got.size() >= static_cast<size_t>(sent);
    });
    EXPECT_EQ(p.host->State(), NetLink::Status::Connected);
    EXPECT_EQ(got.size(), static_cast<size_t>(sent));
    EXPECT_GT(p.host->Refused(), 0);
}

} // namespace
