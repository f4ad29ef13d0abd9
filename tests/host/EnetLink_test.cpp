// The ENet link on loopback: connecting, messages both ways, goodbyes, silence, floods.
#include "host/EnetLink.h"

#include <gtest/gtest.h>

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
    explicit Pair(int delayMs = -1, double loss = 0) {
        NetLink::Reason why{};
        host = EnetLink::Listen("127.0.0.1", 0, why);
        EXPECT_TRUE(host) << static_cast<int>(why);
        if (delayMs >= 0) relay = std::make_unique<UdpRelay>(host->Port(), delayMs, loss);
        guest = EnetLink::Connect("127.0.0.1", relay ? relay->Port() : host->Port(), why);
        EXPECT_TRUE(guest) << static_cast<int>(why);
    }
    bool Connect() {
        PollUntil(*host, *guest, milliseconds(3000), [&] {
            return host->State() == NetLink::Status::Connected &&
                   guest->State() == NetLink::Status::Connected;
        });
        return host->State() == NetLink::Status::Connected && guest->State() == NetLink::Status::Connected;
    }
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
    PollUntil(*p.host, *p.guest, milliseconds(10000), [&] {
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

} // namespace
