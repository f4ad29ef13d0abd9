// The in-memory link: delay, losses made good, order, cuts and goodbyes, in virtual time.
#include "host/MemoryWire.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Numbered(int n) {
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
}

// Both ends of one wire, and the virtual clock it runs on.
struct Wire {
    // The wire reads time from this lambda, which returns the Wire's now, so virtual time moves
    // only when Run advances it.
    explicit Wire(MemoryWire::Conditions conditions) : wire([this] { return now; }, conditions) {}
    // Moves time on one millisecond at a time, collecting what each end receives.
    void Run(int32_t ms) {
        // Both ends are drained before each tick, so a message sent at 0 over an 80 ms delay is
        // first collected when now reaches 80.
        for (int32_t t = 0; t < ms; ++t, ++now)
            for (int side = 0; side < 2; ++side)
                while (auto message = ends[side]->Receive())
                    got[side].push_back((*message)[0] | (*message)[1] << 8);
    }
    int32_t now = 0;
    MemoryWire wire;
    // Declared after wire so that wire exists when End(0) and End(1) are called.
    std::unique_ptr<NetLink> ends[2] = {wire.End(0), wire.End(1)};
    std::vector<int> got[2];
};

TEST(MemoryWire, EveryMessageArrivesOnceAndInOrderThroughDelayAndLosses) {
    struct Case {
        int32_t delayMs;
        double loss;
    };
    // The last case loses half of everything, so arrival depends on losses being made good.
    for (const Case c : {Case{0, 0}, Case{80, 0.05}, Case{20, 0.5}}) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms, loss " << c.loss);
        Wire w({c.delayMs, c.loss});
        for (int n = 0; n < 300; ++n) {
            w.ends[0]->Send(Numbered(n));
            w.ends[1]->Send(Numbered(1000 + n));
            w.Run(5);
        }
        // Five seconds more gives resends of lost messages time to land.
        w.Run(5000);
        ASSERT_EQ(w.got[1].size(), 300u);
        ASSERT_EQ(w.got[0].size(), 300u);
        for (int n = 0; n < 300; ++n) {
            EXPECT_EQ(w.got[1][n], n);
            EXPECT_EQ(w.got[0][n], 1000 + n);
        }
    }
}

TEST(MemoryWire, NothingArrivesBeforeTheDelay) {
    Wire w({80, 0});
    w.ends[0]->Send(Numbered(7));
    w.Run(80);
    EXPECT_TRUE(w.got[1].empty());
    w.Run(1);
    EXPECT_EQ(w.got[1], std::vector<int>{7});
}

// Message 1 is 10 ms into its 50 ms flight when the cut comes; it and the later message 2 never
// arrive, and neither end leaves Connected.
TEST(MemoryWire, ACutStopsWhatIsInFlightAndTellsNobody) {
    Wire w({50, 0});
    w.ends[0]->Send(Numbered(1));
    w.Run(10);
    w.wire.Cut();
    w.ends[1]->Send(Numbered(2));
    w.Run(1000);
    EXPECT_TRUE(w.got[0].empty());
    EXPECT_TRUE(w.got[1].empty());
    EXPECT_EQ(w.ends[0]->State(), NetLink::Status::Connected);
    EXPECT_EQ(w.ends[1]->State(), NetLink::Status::Connected);
}

TEST(MemoryWire, AGoodbyeArrivesAfterWhatWasSentBeforeIt) {
    Wire w({40, 0});
    w.ends[0]->Send(Numbered(3));
    // The closing end knows its reason at once; the peer sees Closed only after the 40 ms delay,
    // and after message 3.
    w.ends[0]->Close();
    EXPECT_EQ(w.ends[0]->Why(), NetLink::Reason::Closed);
    EXPECT_EQ(w.ends[1]->State(), NetLink::Status::Connected);
    w.Run(41);
    EXPECT_EQ(w.got[1], std::vector<int>{3});
    EXPECT_EQ(w.ends[1]->State(), NetLink::Status::Closed);
    EXPECT_EQ(w.ends[1]->Why(), NetLink::Reason::PeerLeft);
}

// A hosting end waits for its guest: until the other end is out it sends nothing and cannot
// lose its peer to silence.
TEST(MemoryWire, AnEndIsConnectingUntilTheOtherIsOut) {
    // The clock stands at 0 throughout, so nothing here depends on time passing.
    MemoryWire wire([] { return 0; }, {0, 0});
    const std::unique_ptr<NetLink> host = wire.End(0);
    EXPECT_EQ(host->State(), NetLink::Status::Connecting);
    // Sent while the host is still connecting, so the guest that joins later receives nothing.
    host->Send(Numbered(5));
    const std::unique_ptr<NetLink> guest = wire.End(1);
    EXPECT_EQ(host->State(), NetLink::Status::Connected);
    EXPECT_EQ(guest->State(), NetLink::Status::Connected);
    EXPECT_FALSE(guest->Receive());
}

TEST(MemoryWire, AMessageOverTheBoundIsNotSent) {
    Wire w({0, 0});
    // One byte over MAX_MESSAGE is dropped; exactly MAX_MESSAGE passes, and the byte count shows
    // only that one arrived.
    w.ends[0]->Send(std::vector<uint8_t>(NetLink::MAX_MESSAGE + 1, 1));
    w.ends[0]->Send(std::vector<uint8_t>(NetLink::MAX_MESSAGE, 1));
    w.Run(2);
    EXPECT_EQ(w.got[1].size(), 1u);
    EXPECT_EQ(w.ends[1]->Counts().bytesReceived, static_cast<int64_t>(NetLink::MAX_MESSAGE));
}

} // namespace
