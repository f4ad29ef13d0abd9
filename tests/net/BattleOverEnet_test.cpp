// Two battle sessions over real ENet on loopback: through a slow, lossy relay, and after a storm
// of random datagrams at the hosting side.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DatagramStorm.h"
#include "UdpRelay.h"
#include "flow/BattleTexts.h"
#include "host/EnetLink.h"
#include "net/BattleSession.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int32_t Now() {
    static const auto start = Clock::now();
    return static_cast<int32_t>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// A host listening on loopback and a guest joined to it at the port given (the host's own, or a
// relay's in front of it).
struct EnetBattle {
    std::unique_ptr<EnetLink> hostLink;
    std::unique_ptr<EnetLink> guestLink;
    std::unique_ptr<BattleSession> host;
    std::unique_ptr<BattleSession> guest;

    void Join(uint16_t port) {
        NetLink::Reason why{};
        guestLink = EnetLink::Connect("127.0.0.1", port, why);
        ASSERT_TRUE(guestLink);
        host = std::make_unique<BattleSession>(*hostLink, BattleSession::Role::Host, Now());
        guest = std::make_unique<BattleSession>(*guestLink, BattleSession::Role::Guest, Now());
    }
    // Runs both sides in real time, a millisecond a pass, until done or the time is up.
    template <typename Done> void RunUntil(Done done, milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            host->Update(Now());
            guest->Update(Now());
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    // Greets, confirms, plays: rows both ways for a while, then the host tops out.
    void PlayABattle(int32_t& rowsAtHost, int32_t& rowsAtGuest) {
        host->SetOurSetup({1, 0, 0, 0, true});
        guest->SetOurSetup({2, 0, 0, 0, true});
        bool hostStarted = false, guestStarted = false;
        RunUntil(
            [&] {
                hostStarted |= host->TakeStart();
                guestStarted |= guest->TakeStart();
                return hostStarted && guestStarted;
            },
            milliseconds(5000));
        ASSERT_TRUE(hostStarted && guestStarted);
        // Each side shows the lines that earn its rows before it sends them, as a well does.
        int32_t hostLines = 0, guestLines = 0;
        const BattleMessage::Piece piece{0, 0, 4, 1, 0};
        for (int n = 0; n < 60; ++n) {
            host->ShowOurs({}, piece, {1, 0, hostLines += 4}, Now(), true);
            host->SendRows(4);
            guest->ShowOurs({}, piece, {2, 0, guestLines += n % 2 ? 2 : 3}, Now(), true);
            guest->SendRows(n % 2 ? 1 : 2);
            RunUntil([] { return false; }, milliseconds(20));
            rowsAtHost += host->TakeRows();
            rowsAtGuest += guest->TakeRows();
        }
        // Rows still on the way when a well ends have nowhere to go: let them land first.
        RunUntil([] { return false; }, milliseconds(1500));
        rowsAtHost += host->TakeRows();
        rowsAtGuest += guest->TakeRows();
        host->EndOurs(BattleSession::Outcome::TopOut);
        RunUntil([&] { return host->Verdict() && guest->Verdict(); }, milliseconds(5000));
        rowsAtHost += host->TakeRows();
        rowsAtGuest += guest->TakeRows();
    }
};

TEST(BattleOverEnet, ThroughADelayingLossyRelayEveryRowArrivesOnceAndBothAgree) {
    EnetBattle b;
    NetLink::Reason why{};
    b.hostLink = EnetLink::Listen("127.0.0.1", 0, why);
    ASSERT_TRUE(b.hostLink);
    UdpRelay relay(b.hostLink->Port(), 80, 0.05);
    b.Join(relay.Port());
    int32_t atHost = 0, atGuest = 0;
    b.PlayABattle(atHost, atGuest);
    EXPECT_EQ(atGuest, 60 * 4);
    EXPECT_EQ(atHost, 30 * 2 + 30 * 1);
    ASSERT_TRUE(b.host->Verdict() && b.guest->Verdict());
    EXPECT_FALSE(*b.host->Verdict());
    EXPECT_TRUE(*b.guest->Verdict());
    EXPECT_GT(relay.Dropped(), 0);
}

// Random datagrams of every size from many ports for ten seconds cannot get in, crash or wedge
// the hosting side; a real guest then plays a whole battle.
TEST(BattleOverEnet, AStormOfRandomDatagramsLeavesTheHostReadyForABattle) {
    EnetBattle b;
    NetLink::Reason why{};
    b.hostLink = EnetLink::Listen("127.0.0.1", 0, why);
    ASSERT_TRUE(b.hostLink);
    const int64_t sent = DatagramStorm({b.hostLink->Port()}).Blow(std::chrono::seconds(10), [&] {
        EXPECT_NE(b.hostLink->State(), NetLink::Status::Closed);
        EXPECT_FALSE(b.hostLink->Receive());
    });
    EXPECT_GT(sent, 10000);
    EXPECT_EQ(b.hostLink->State(), NetLink::Status::Connecting);
    b.Join(b.hostLink->Port());
    int32_t atHost = 0, atGuest = 0;
    b.PlayABattle(atHost, atGuest);
    EXPECT_EQ(atGuest, 240);
    EXPECT_EQ(atHost, 90);
    ASSERT_TRUE(b.host->Verdict() && b.guest->Verdict());
    EXPECT_NE(*b.host->Verdict(), *b.guest->Verdict());
}

// A host that accepts the connection and reads what comes but never greets: the guest gives it up
// within three seconds of joining and says why.
TEST(BattleOverEnet, AGuestGivesUpASilentHostInTimeWithAMessage) {
    NetLink::Reason why{};
    const std::unique_ptr<EnetLink> hostLink = EnetLink::Listen("127.0.0.1", 0, why);
    ASSERT_TRUE(hostLink);
    const int32_t joined = Now();
    const std::unique_ptr<EnetLink> guestLink = EnetLink::Connect("127.0.0.1", hostLink->Port(), why);
    ASSERT_TRUE(guestLink);
    BattleSession guest(*guestLink, BattleSession::Role::Guest, joined);
    bool accepted = false;
    while (guest.State() != BattleSession::Phase::Closed && Now() - joined < 10000) {
        while (hostLink->Receive()) {
        }
        guest.Update(Now());
        accepted |= guestLink->State() == NetLink::Status::Connected;
        std::this_thread::sleep_for(milliseconds(1));
    }
    EXPECT_TRUE(accepted);
    EXPECT_LE(Now() - joined, 3000);
    EXPECT_EQ(guest.Why(), BattleSession::Trouble::NoAnswer);
    EXPECT_EQ(BattleTexts::Ended(guest), "対戦相手が見つかりません。");
}

} // namespace
