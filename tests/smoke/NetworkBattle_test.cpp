// Two copies of the real game in one battle across the network on loopback, played by keys:
// directly, through a slow and lossy relay, and after a storm of random datagrams at the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "DatagramStorm.h"
#include "UdpRelay.h"
#include "WellBot.h"
#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "BattlePair.h"

using namespace std::chrono_literals;

namespace {

using Side = BattlePair::Side;

// The curtain of a topped-out well: its top and bottom rows drawn alike, in blocks (an empty row
// is a single colour).
bool Curtained(const BattlePair::Picture& well) {
    constexpr size_t kRow = 16 * 160;
    if (well.size() < 2 * kRow) return false;
    const BattlePair::Picture top(well.begin(), well.begin() + kRow);
    const BattlePair::Picture bottom(well.end() - kRow, well.end());
    return top == bottom && std::any_of(top.begin(), top.end(), [&](unsigned long p) { return p != top[0]; });
}

// Each side's own well and panels as the other side shows them.
bool Mirrored(BattlePair& pair) {
    return pair.WellOf(Side::HOST, BattlePair::OURS) == pair.WellOf(Side::GUEST, BattlePair::THEIRS) &&
           pair.WellOf(Side::GUEST, BattlePair::OURS) == pair.WellOf(Side::HOST, BattlePair::THEIRS) &&
           pair.PanelsOf(Side::HOST, BattlePair::OURS) == pair.PanelsOf(Side::GUEST, BattlePair::THEIRS) &&
           pair.PanelsOf(Side::GUEST, BattlePair::OURS) == pair.PanelsOf(Side::HOST, BattlePair::THEIRS);
}

// From the demo of both copies to a battle under way: the guest joins by the port given (the
// host's own, or a relay's in front of it), both confirm their choices.
void StartBattle(BattlePair& pair, uint16_t port, const std::string& name) {
    ASSERT_TRUE(pair.Join(port));
    // Both on the network battle's setup screen once the greeting has crossed.
    ASSERT_TRUE(pair.BothShowing(ScreenStates::STATE_NET_SETUP)) << pair.ErrorOutput();
    EXPECT_TRUE(pair.Shots(name + "_setup"));
    ASSERT_TRUE(pair.Confirm());
    ASSERT_TRUE(pair.BothShowing(ScreenStates::STATE_GAME_RUN)) << pair.ErrorOutput();
    EXPECT_TRUE(pair.Shots(name + "_play"));
}

// Hard drops by one side until a well tops out (the other side's may, should it stand higher);
// then both screens must show the same end: the loser's well under the curtain, the winner's not,
// and each well and panel alike on both. The side that lost.
Side TopOutAndCompare(BattlePair& pair, Side dropper, const std::string& name) {
    const Side other = dropper == Side::HOST ? Side::GUEST : Side::HOST;
    EXPECT_TRUE(SmokeProcess::WaitUpTo(90s,
                                       [&] {
                                           return Curtained(pair.WellOf(dropper, BattlePair::OURS)) ||
                                                  Curtained(pair.WellOf(other, BattlePair::OURS)) ||
                                                  !pair.Keys(dropper, "space space space");
                                       }))
        << "no well topped out\n"
        << pair.ErrorOutput();
    // The end crosses the network; the last pictures of each well follow it.
    const bool mirrored = SmokeProcess::WaitUpTo(15s, [&] { return Mirrored(pair); });
    EXPECT_TRUE(pair.Shots(name + "_end"));
    EXPECT_TRUE(mirrored) << "the two screens show different ends";
    const Side loser = Curtained(pair.WellOf(dropper, BattlePair::OURS)) ? dropper : other;
    EXPECT_TRUE(Curtained(pair.WellOf(loser, BattlePair::OURS)));
    EXPECT_FALSE(Curtained(pair.WellOf(loser == dropper ? other : dropper, BattlePair::OURS)));
    return loser;
}

// Enter on both result screens leads back to the network setup. Closing the host's window ends
// it; the guest tells its player that the other side has gone, and ends when closed in turn.
void RematchSetupAndClose(BattlePair& pair, const std::string& name) {
    const BattlePair::Picture hostEnd = pair.WellOf(Side::HOST, BattlePair::OURS);
    const BattlePair::Picture guestEnd = pair.WellOf(Side::GUEST, BattlePair::OURS);
    // The result screen takes keys once the curtain is down.
    ASSERT_TRUE(pair.BothShowing(ScreenStates::STATE_RESULT));
    ASSERT_TRUE(pair.Keys(Side::HOST, "Return"));
    ASSERT_TRUE(pair.Keys(Side::GUEST, "Return"));
    EXPECT_TRUE(pair.BothShowing(ScreenStates::STATE_NET_SETUP))
        << "Enter did not lead both from the result to the setup screen";
    EXPECT_TRUE(pair.WellOf(Side::HOST, BattlePair::OURS) != hostEnd &&
                pair.WellOf(Side::GUEST, BattlePair::OURS) != guestEnd)
        << "the setup screen still shows the battle's end";
    EXPECT_TRUE(pair.Shots(name + "_rematch"));
    SmokeProcess& host = pair.Game(Side::HOST);
    SmokeProcess& guest = pair.Game(Side::GUEST);
    host.SendDeleteWindow(pair.WindowOf(Side::HOST));
    EXPECT_EQ(host.WaitExit(10s), 0) << pair.ErrorOutput();
    EXPECT_TRUE(guest.CloseBox("ネットワーク対戦")) << "the guest did not say that the host has gone";
    guest.SendDeleteWindow(pair.WindowOf(Side::GUEST));
    EXPECT_EQ(guest.WaitExit(10s), 0) << pair.ErrorOutput();
}

// ctest: TIMEOUT 240 COST 60
TEST(NetworkBattle, HostedByKeyJoinedByAddressAndToppedOutBothScreensShowTheSameEnd) {
    BattlePair pair;
    ASSERT_TRUE(pair.Start({})) << pair.ErrorOutput();
    ASSERT_TRUE(pair.Host());
    EXPECT_TRUE(pair.Shots("net_hosting"));
    StartBattle(pair, pair.Port(), "net");
    EXPECT_EQ(TopOutAndCompare(pair, Side::HOST, "net"), Side::HOST);
    RematchSetupAndClose(pair, "net");
}

// Rows sent by the host's clears enter the guest's well after the guest's next landing; the guest
// places its pieces where they clear no row, so that the rising rows stay. At the end, the
// rising rows at the bottom of the guest's well, on both screens, are the rows the host's clears
// were worth: a row lost or doubled on the way would show as one too few or too many.
// ctest: TIMEOUT 480 COST 120
TEST(NetworkBattle, ThroughASlowLossyRelayEveryRowArrivesOnceAndBothShowTheSameEnd) {
    BattlePair pair;
    ASSERT_TRUE(pair.Start({"--host"})) << pair.ErrorOutput();
    UdpRelay relay(pair.Port(), 80, 0.05, 26, 480s);
    ASSERT_TRUE(pair.Showing(Side::HOST, ScreenStates::STATE_NET_HOST));
    StartBattle(pair, relay.Port(), "net_relay");

    WellBot host([&] { return pair.WellOf(Side::HOST, BattlePair::OURS); },
                 [&](const std::string& keys) { return pair.Keys(Side::HOST, keys); });
    WellBot guest([&] { return pair.WellOf(Side::GUEST, BattlePair::OURS); },
                  [&](const std::string& keys) { return pair.Keys(Side::GUEST, keys); });
    // The guest's piece falls two seconds a row: it is placed before it could land on its own,
    // where it clears no row. (Rows that come in with a landing leave it unexplained to the
    // player, which is no failure here: the line count tells at the end whether the guest ever
    // cleared a row.)
    const BattlePair::Picture guestLines = pair.LinesOf(Side::GUEST, BattlePair::OURS);
    auto guestLands = [&] { guest.PlaceOne(true); };
    constexpr int kRowsSent[] = {0, 0, 1, 2, 4};
    int sent = 0;
    const auto end = std::chrono::steady_clock::now() + 300s;
    // A guest that clears nothing can stand so high that it tops out first (the host's player may
    // clear single rows for long on a loaded machine), or that the rows push it over the top: its
    // rising rows cannot be counted then, but both sides must still show the same end.
    const auto guestToppedOut = [&] { return Curtained(pair.WellOf(Side::GUEST, BattlePair::OURS)); };
    const auto sameEnd = [&] {
        TopOutAndCompare(pair, Side::HOST, "net_relay");
        RematchSetupAndClose(pair, "net_relay");
    };
    for (int piece = 0; piece < 60 && sent == 0 && std::chrono::steady_clock::now() < end; ++piece) {
        const std::optional<int> cleared = host.PlaceOne();
        if (!cleared && guestToppedOut()) {
            sameEnd();
            GTEST_SKIP() << "the guest topped out before the host cleared two rows at once";
        }
        if (!cleared) pair.Shots("net_relay_unknown_landing");
        ASSERT_TRUE(cleared) << "the host's landing could not be told from its well";
        sent += kRowsSent[*cleared];
        if (*cleared >= 2 || piece % 2 == 1) {
            // Rows on the way arrive meanwhile, delays and resends included: they cannot be seen
            // before the guest's next landing, so the test gives them the time.
            std::this_thread::sleep_for(1500ms);
            guestLands();
        }
    }
    ASSERT_GT(sent, 0) << "the host's player cleared no two rows at once";
    // The last rows on the way arrive meanwhile, as above; they show after the guest's landing.
    std::this_thread::sleep_for(1500ms);
    guestLands();
    // The guest's well as the host shows it follows across the network.
    EXPECT_TRUE(SmokeProcess::WaitUpTo(15s, [&] {
        return pair.WellOf(Side::GUEST, BattlePair::OURS) == pair.WellOf(Side::HOST, BattlePair::THEIRS);
    })) << "the host does not show the guest's well as the guest does";
    EXPECT_TRUE(pair.Shots("net_relay_rows"));
    if (guestToppedOut()) {
        sameEnd();
        GTEST_SKIP() << "the guest topped out before its rising rows could be counted";
    }
    EXPECT_TRUE(pair.LinesOf(Side::GUEST, BattlePair::OURS) == guestLines)
        << "the guest cleared a row itself";
    int gapHere = -1, gapThere = -1;
    EXPECT_EQ(WellBot::RisingRows(WellBot::Read(pair.WellOf(Side::GUEST, BattlePair::OURS)), gapHere), sent);
    EXPECT_EQ(WellBot::RisingRows(WellBot::Read(pair.WellOf(Side::HOST, BattlePair::THEIRS)), gapThere),
              sent);
    EXPECT_EQ(gapHere, gapThere);

    // The guest, which clears nothing, may top out first.
    TopOutAndCompare(pair, Side::HOST, "net_relay");
    EXPECT_GT(relay.Dropped(), 0);
    RematchSetupAndClose(pair, "net_relay");
}

// Random datagrams from many ports at the hosting copy's port and its query port for ten seconds;
// then a guest joins and a battle plays to its end as always.
// ctest: TIMEOUT 240 COST 60
TEST(NetworkBattle, AfterAStormOfRandomDatagramsTheHostPlaysABattle) {
    BattlePair pair;
    ASSERT_TRUE(pair.Start({"--host"})) << pair.ErrorOutput();
    ASSERT_TRUE(pair.Showing(Side::HOST, ScreenStates::STATE_NET_HOST));
    const int64_t sent = DatagramStorm({pair.Port(), pair.QueryPort()}).Blow(10s);
    EXPECT_GT(sent, 10000);
    EXPECT_TRUE(pair.Shots("net_storm"));
    StartBattle(pair, pair.Port(), "net_storm");
    EXPECT_EQ(TopOutAndCompare(pair, Side::GUEST, "net_storm"), Side::GUEST);
    RematchSetupAndClose(pair, "net_storm");
}

} // namespace
