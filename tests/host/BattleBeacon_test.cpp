// Finding a battle by query, on loopback: the answer lists it; stray datagrams are ignored.
#include "host/BattleBeacon.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <filesystem>

#include "UdpRelay.h"

namespace {

using std::chrono::milliseconds;

// Services both beacons for at most a second, until the asking one has heard an answer.
void Converse(BattleBeacon& answering, BattleBeacon& asking) {
    // Polls both beacons for up to one second, sleeping 1 ms a round, and stops as soon as the
    // asker lists anything.
    const auto end = std::chrono::steady_clock::now() + milliseconds(1000);
    while (asking.Battles().empty() && std::chrono::steady_clock::now() < end) {
        answering.Service();
        asking.Service();
        std::this_thread::sleep_for(milliseconds(1));
    }
}

TEST(BattleBeacon, AQueryListsTheBattleThatAnswersOnce) {
    // The asker is pointed at whatever Port() reports, and the second argument is the port that
    // shows up in the battle list.
    auto answering = BattleBeacon::Answer(0, 26123);
    ASSERT_TRUE(answering);
    auto asking = BattleBeacon::Ask("127.0.0.1", answering->Port());
    ASSERT_TRUE(asking);
    Converse(*answering, *asking);
    // Exactly one entry is expected: the answerer's loopback address with the port it was given.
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
    // Three datagrams that are not valid answers, sent to the asker's own port.
    for (const std::string bytes : {"falKRIM!", "falKRIM!\x01", "falKRIM?\x01\x02"})
        sendto(stranger, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // A string built from a literal stops at the first null, so the length of 10 keeps the two
    // trailing null bytes.
    const std::string zeroPort("falKRIM!\0\0", 10);
    sendto(stranger, zeroPort.data(), zeroPort.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(stranger);
    // Gives the datagrams 20 ms to arrive before the single Service pass.
    std::this_thread::sleep_for(milliseconds(20));
    asking->Service();
    EXPECT_TRUE(asking->Battles().empty());
}

TEST(BattleBeacon, AnAddressThatIsNoAddressAsksNobody) {
    // A name that is not a numeric address makes Ask fail.
    EXPECT_FALSE(BattleBeacon::Ask("my friend", 26027));
}

TEST(BattleBeacon, LocalAddressesEndWithLoopback) {
    const auto addresses = BattleBeacon::LocalAddresses();
    ASSERT_FALSE(addresses.empty());
    // rfind with position 0 is a prefix test: the last address must start with "127.".
    EXPECT_EQ(addresses.back().rfind("127.", 0), 0u);
}

// Two network namespaces of the test's own, joined by a veth pair: only there may a broadcast go.
class TwoNamespaces {
  public:
    TwoNamespaces() {
        // The process id in every name keeps concurrent test runs from colliding.
        const std::string tag = std::to_string(getpid());
        host_ = "fk-host-" + tag;
        guest_ = "fk-guest-" + tag;
        const std::string a = "fkh" + tag, b = "fkg" + tag;
        // Each command runs only if all before it succeeded, so ok_ is true only when both ends
        // are addressed on one /24 and up.
        ok_ =
            Run("ip netns add " + host_) && Run("ip netns add " + guest_) &&
            Run("ip link add " + a + " netns " + host_ + " type veth peer name " + b + " netns " + guest_) &&
            Run("ip -n " + host_ + " addr add 10.226.0.1/24 broadcast 10.226.0.255 dev " + a) &&
            Run("ip -n " + guest_ + " addr add 10.226.0.2/24 broadcast 10.226.0.255 dev " + b) &&
            Run("ip -n " + host_ + " link set " + a + " up") &&
            Run("ip -n " + guest_ + " link set " + b + " up");
    }
    ~TwoNamespaces() {
        // Both namespaces are deleted even if setup failed partway.
        Run("ip netns del " + host_);
        Run("ip netns del " + guest_);
    }
    bool Ok() const { return ok_; }
    // Runs body in a child process that has entered the namespace; the child's exit status.
    template <typename Body> pid_t Spawn(bool inHost, Body body) {
        // The parent gets the child's pid. The child joins the namespace through its file and
        // exits with body's value, or with 3 if it cannot join.
        const pid_t child = fork();
        if (child != 0) return child;
        const int fd = open(("/var/run/netns/" + (inHost ? host_ : guest_)).c_str(), O_RDONLY);
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) _exit(3);
        _exit(body());
    }
    static bool Gone(const std::string& name) { return !std::filesystem::exists("/var/run/netns/" + name); }
    std::string host_, guest_;

  private:
    static bool Run(const std::string& command) {
        // Error output is discarded; only a zero exit status counts as success.
        return std::system((command + " 2>/dev/null").c_str()) == 0;
    }
    bool ok_ = false;
};

TEST(BattleBeacon, ABroadcastQueryInsideTwoNamespacesFindsTheBattleWithinASecond) {
    if (geteuid() != 0) GTEST_SKIP() << "network namespaces need the superuser";
    std::string hostName, guestName;
    int status = -1;
    {
        // The block scope makes the destructor run before the Gone checks below.
        TwoNamespaces ns;
        ASSERT_TRUE(ns.Ok()) << "could not make the namespaces";
        hostName = ns.host_;
        guestName = ns.guest_;
        // Serves for about three seconds and then exits 0, or exits 4 if the beacon cannot be
        // made.
        const pid_t answering = ns.Spawn(true, [] {
            auto beacon = BattleBeacon::Answer(26027, 26026);
            if (!beacon) return 4;
            for (int n = 0; n < 3000; ++n) {
                beacon->Service();
                std::this_thread::sleep_for(milliseconds(1));
            }
            return 0;
        });
        // A head start so the answerer is listening before the broadcast goes out.
        std::this_thread::sleep_for(milliseconds(100));
        const pid_t asking = ns.Spawn(false, [] {
            // Exit 0 means the answer matched, 5 means it did not, and 4 means no beacon could be
            // made.
            auto beacon = BattleBeacon::Ask("10.226.0.255", 26027);
            if (!beacon) return 4;
            const auto end = std::chrono::steady_clock::now() + milliseconds(1000);
            while (beacon->Battles().empty() && std::chrono::steady_clock::now() < end) {
                beacon->Service();
                std::this_thread::sleep_for(milliseconds(1));
            }
            const bool found = beacon->Battles() == std::vector<BattleBeacon::Battle>{{"10.226.0.1", 26026}};
            return found ? 0 : 5;
        });
        waitpid(asking, &status, 0);
        // The answerer's loop may still be running, so it is stopped once the asker is done.
        kill(answering, SIGTERM);
        waitpid(answering, nullptr, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(TwoNamespaces::Gone(hostName));
    EXPECT_TRUE(TwoNamespaces::Gone(guestName));
}

} // namespace
