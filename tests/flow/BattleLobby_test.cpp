// Hosting, searching and joining a network battle, on an in-memory wire and on loopback.
#include "flow/BattleLobby.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/MemoryWire.h"
#include "host/VirtualHost.h"

namespace {

using std::chrono::milliseconds;

// Members build in declaration order: the host needs the folder's path, and the scope installs
// that host for G_Basic while both lobbies run.
struct Lobbies {
    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope scope{host};
    BattleLobby hosting;
    BattleLobby joining;
    // Services both, a virtual millisecond and (for real links) a real one a pass, until done.
    template <typename Done> void RunUntil(Done done, int passes = 3000) {
        // Each pass moves virtual time by one millisecond and services both lobbies, then sleeps a
        // real millisecond so loopback sockets see traffic; it stops early once done() holds.
        for (int n = 0; n < passes && !done(); ++n) {
            host.Sleep(1);
            hosting.Service(host.TimeGetTime());
            joining.Service(host.TimeGetTime());
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    bool BothInSetup() {
        return hosting.Session() && joining.Session() &&
               hosting.Session()->State() == BattleSession::Phase::Setup &&
               joining.Session()->State() == BattleSession::Phase::Setup;
    }
};

TEST(BattleLobby, HostAndJoinMeetOverTheHostsLinksAndALeaveIsTold) {
    Lobbies l;
    MemoryWire wire([&] { return l.host.TimeGetTime(); }, {30, 0});
    // The host's listening link, asked for with an empty name, gets end 0; the joiner's named link
    // gets end 1.
    l.host.SetLinkMaker([&](const std::string& name, uint16_t) { return wire.End(name.empty() ? 0 : 1); });
    ASSERT_TRUE(l.hosting.Host(BattleAddress::DEFAULT_PORT, 0, false));
    ASSERT_TRUE(l.joining.Join(*BattleAddress::Parse("friend")));
    l.RunUntil([&] { return l.BothInSetup(); }, 200);
    ASSERT_TRUE(l.BothInSetup());
    EXPECT_EQ(l.hosting.Port(), BattleAddress::DEFAULT_PORT);
    l.joining.Leave();
    // Leaving drops the joiner's session at once, while the host learns of it only through later
    // servicing.
    EXPECT_EQ(l.joining.Session(), nullptr);
    l.RunUntil([&] { return !l.hosting.Problem().empty(); }, 200);
    EXPECT_EQ(l.hosting.Problem(), "対戦相手が対戦を終了しました。");
}

TEST(BattleLobby, ASearchOnLoopbackFindsTheHostedBattleAndJoinsIt) {
    Lobbies l;
    // A query port that was free a moment ago.
    const uint16_t queryPort = BattleBeacon::Answer(0, 1)->Port();
    // Port 0 lets the system choose the battle port, hence the non-zero check that follows.
    ASSERT_TRUE(l.hosting.Host(0, queryPort, false));
    ASSERT_NE(l.hosting.Port(), 0);
    l.joining.Search("127.0.0.1", queryPort);
    l.RunUntil([&] { return !l.joining.Found().empty(); }, 1000);
    ASSERT_EQ(l.joining.Found().size(), 1u);
    const BattleBeacon::Battle found = l.joining.Found()[0];
    EXPECT_EQ(found.port, l.hosting.Port());
    ASSERT_TRUE(l.joining.Join({found.address, found.port}));
    l.RunUntil([&] { return l.BothInSetup(); });
    EXPECT_TRUE(l.BothInSetup());
}

TEST(BattleLobby, APortInUseIsToldWithItsNumber) {
    Lobbies l;
    ASSERT_TRUE(l.hosting.Host(0, 0, false));
    BattleLobby second;
    // The second lobby asks for the port the first already holds, so it must refuse and keep no
    // session.
    EXPECT_FALSE(second.Host(l.hosting.Port(), 0, false));
    EXPECT_EQ(second.Session(), nullptr);
    EXPECT_EQ(second.Problem(), "このポートは使用中です: " + std::to_string(l.hosting.Port()));
}

} // namespace
