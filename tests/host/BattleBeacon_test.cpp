// Finding a battle by query, on loopback: the answer lists it; stray datagrams are ignored.
#include "host/BattleBeacon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "UdpRelay.h"

namespace {

using std::chrono::milliseconds;

// Services both beacons for at most a second, until the asking one has heard an answer.
void Converse(BattleBeacon& answering, BattleBeacon& asking) {
    const auto end = std::chrono::steady_clock::now() + milliseconds(1000);
    while (asking.Battles().empty() && std::chrono::steady_clock::now() < end) {
        answering.Service();
        asking.Service();
        std::this_thread::sleep_for(milliseconds(1));
    }
}

TEST(BattleBeacon, AQueryListsTheBattleThatAnswersOnce) {
    auto answering = BattleBeacon::Answer(0, 26123);
    ASSERT_TRUE(answering);
    auto asking = BattleBeacon::Ask("127.0.0.1", answering->Port());
    ASSERT_TRUE(asking);
    Converse(*answering, *asking);
    EXPECT_EQ(asking->Battles(), (std::vector<BattleBeacon::Battle>{{"127.0.0.1", 26123}}));
}

TEST(BattleBeacon, StrayDatagramsGetNoAnswerAndListNothing) {
    auto answering = BattleBeacon::Answer(0, 26123);
    ASSERT_TRUE(answering);
    auto asking = BattleBeacon::Ask("127.0.0.1", answering->Port());
    // The asking beacon hears only a stranger that sends near-answers from the port it asked.
    const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(asking->Port());
    for (const std::string bytes : {"falKRIM!", "falKRIM!\x01", "falKRIM?\x01\x02"})
        sendto(stranger, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    const std::string zeroPort("falKRIM!\0\0", 10);
    sendto(stranger, zeroPort.data(), zeroPort.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(stranger);
    std::this_thread::sleep_for(milliseconds(20));
    asking->Service();
    EXPECT_TRUE(asking->Battles().empty());
}

TEST(BattleBeacon, AnAddressThatIsNoAddressAsksNobody) {
    EXPECT_FALSE(BattleBeacon::Ask("my friend", 26027));
}

TEST(BattleBeacon, LocalAddressesEndWithLoopback) {
    const auto addresses = BattleBeacon::LocalAddresses();
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.back().rfind("127.", 0), 0u);
}

} // namespace
