// Asking a router to forward the battle's port: strict reading of its answers, fake routers on
// loopback that answer badly, and the real miniupnpd inside network namespaces of the test's own.
#include "host/PortMapper.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "FreeLoopbackPort.h"
#include "TempFolder.h"
#include "host/EnetLink.h"
#include "host/RouterAnswer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using State = PortMapper::State;

// Each text is paired with the address OutsideAddress must give back, or with nullptr where it
// must refuse; the refused ones are the zero, loopback, multicast and broadcast addresses, and
// texts with the wrong number of parts, an octet over 255, a leading zero, a trailing blank,
// letters, an empty part or a sign.
TEST(RouterAnswer, TakesOnlyAddressesAFriendCouldBeGiven) {
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"5.5.5.1", "5.5.5.1"},
        {"0.0.0.0", nullptr},
        {"127.0.0.1", nullptr},
        {"224.0.0.1", nullptr},
        {"255.255.255.255", nullptr},
        {"1.2.3", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1.2.3.256", nullptr},
        {"01.2.3.4", nullptr},
        {"1.2.3.4 ", nullptr},
        {"", nullptr},
        {"a.b.c.d", nullptr},
        {"1..3.4", nullptr},
        {"1.2.3.", nullptr},
        {"-1.2.3.4", nullptr},
    };
    for (const auto& c : cases) {
        const auto address = RouterAnswer::OutsideAddress(c.text);
        EXPECT_EQ(address.has_value(), c.address != nullptr) << c.text;
        // The value is compared only when both sides have one, so a wrongly refused or wrongly
        // taken text fails on the line above, with the text in its message, and nothing here reads
        // an empty optional.
        if (address && c.address) EXPECT_EQ(*address, c.address);
    }
    for (const char* address :
         {"10.0.0.1", "172.16.0.1", "172.31.255.1", "192.168.1.1", "100.64.0.1", "169.254.1.1"})
        EXPECT_TRUE(RouterAnswer::Private(address)) << address;
    for (const char* address : {"172.32.0.1", "100.128.0.1", "203.0.113.7", "11.0.0.1"})
        EXPECT_FALSE(RouterAnswer::Private(address)) << address;
    // Port takes only plain decimal text in 1..65535; zero, 65536, empty text, a trailing letter,
    // a plus sign and six digits are each refused.
    EXPECT_EQ(RouterAnswer::Port("26026"), 26026);
    for (const char* port : {"0", "65536", "", "2602x", "+1", "123456"})
        EXPECT_FALSE(RouterAnswer::Port(port)) << port;
}

// The outcome once it is no longer Asking, or Asking when that takes longer than the limit.
PortMapper::Outcome Settled(const PortMapper& mapper, std::chrono::milliseconds limit = 2000ms) {
    // Polls every 5 ms; a mapper still Asking at the limit is given back as Asking, so a slow
    // mapper fails the state check instead of hanging the test.
    const auto end = Clock::now() + limit;
    while (mapper.Current().state == State::Asking && Clock::now() < end)
        std::this_thread::sleep_for(5ms);
    return mapper.Current();
}

// A NAT-PMP router on an address of the loopback range of its own, answering as told, for at most
// ten seconds. It notes the mapping requests it heard.
class FakeNatPmp {
  public:
    enum class Answers { Good, ZeroAddress, OtherPort, Garbage, Private };

    explicit FakeNatPmp(Answers answers) : answers_(answers) {
        // Seeded from the pid and the clock, so test processes running side by side pick different
        // addresses in 127.53.x.y and seldom try the same port 5351.
        std::mt19937 random(static_cast<uint32_t>(getpid()) ^
                            static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        for (int tries = 0; tries < 20; ++tries) {
            address_ =
                "127.53." + std::to_string(random() % 250 + 1) + "." + std::to_string(random() % 250 + 1);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(5351);
            inet_pton(AF_INET, address_.c_str(), &at.sin_addr);
            if (bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) {
                bound_ = true;
                break;
            }
        }
        // A 20 ms receive timeout makes recvfrom return even with no traffic, so Serve keeps
        // seeing stop_ and its deadline.
        timeval step{0, 20000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeNatPmp() {
        // stop_ is set before the join; otherwise the join could wait out the rest of Serve's ten
        // seconds.
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    bool Bound() const { return bound_; }
    const std::string& Address() const { return address_; }
    // The lifetimes of the mapping requests heard so far.
    std::vector<uint32_t> Lifetimes() {
        std::lock_guard lock(mutex_);
        return lifetimes_;
    }

  private:
    // Replies to each datagram of at least two bytes, with in[1] as the request's opcode: 0 asks
    // for the outside address, 1 for a UDP mapping; any other request, or a mapping request under
    // 12 bytes, leaves out empty and so gets an empty datagram.
    void Serve() {
        const auto end = Clock::now() + 10s;
        while (!stop_ && Clock::now() < end) {
            std::array<uint8_t, 64> in{};
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got =
                recvfrom(fd_, in.data(), in.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
            // A receive timeout returns -1 and lands here, so the loop goes back to check stop_
            // and the deadline.
            if (got < 2) continue;
            std::vector<uint8_t> out;
            if (answers_ == Answers::Garbage) {
                out = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x81, 0x00};
            } else if (in[1] == 0) {
                const std::array<uint8_t, 4> outside =
                    answers_ == Answers::ZeroAddress ? std::array<uint8_t, 4>{0, 0, 0, 0}
                    : answers_ == Answers::Private   ? std::array<uint8_t, 4>{100, 64, 7, 9}
                                                     : std::array<uint8_t, 4>{203, 0, 113, 7};
                // The last four bytes carry the outside address chosen above.
                out = {0, 128, 0, 0, 0, 0, 0, 1, outside[0], outside[1], outside[2], outside[3]};
            } else if (in[1] == 1 && got >= 12) {
                // The asked lifetime is read big-endian from bytes 8..11, e.g. 3600 arrives as 00
                // 00 0E 10; it is recorded so the test can see the lease asked for and the later
                // request with lifetime 0.
                const uint32_t lifetime =
                    uint32_t{in[8]} << 24 | uint32_t{in[9]} << 16 | uint32_t{in[10]} << 8 | in[11];
                {
                    std::lock_guard lock(mutex_);
                    lifetimes_.push_back(lifetime);
                }
                // The inside port comes from bytes 4..5; with OtherPort a request for 26026 is
                // answered for 26027, and the test expects the mapper to end in NoRouter.
                uint16_t inside = static_cast<uint16_t>(in[4] << 8 | in[5]);
                if (answers_ == Answers::OtherPort) ++inside;
                // The reply gives the inside port as both the inside and the outside port and
                // echoes the asked lifetime bytes unchanged.
                out = {0,
                       129,
                       0,
                       0,
                       0,
                       0,
                       0,
                       1,
                       static_cast<uint8_t>(inside >> 8),
                       static_cast<uint8_t>(inside),
                       static_cast<uint8_t>(inside >> 8),
                       static_cast<uint8_t>(inside),
                       in[8],
                       in[9],
                       in[10],
                       in[11]};
            }
            // The answer goes back to the sender's address and port, so it reaches the socket the
            // mapper asked from.
            sendto(fd_, out.data(), out.size(), 0, reinterpret_cast<const sockaddr*>(&from), size);
        }
    }

    Answers answers_;
    int fd_ = -1;
    bool bound_ = false;
    std::string address_;
    std::atomic<bool> stop_{false};
    // Guards lifetimes_, which Serve's thread appends to while the test thread reads it through
    // Lifetimes.
    std::mutex mutex_;
    std::vector<uint32_t> lifetimes_;
    std::thread thread_;
};

// Each case starts a fresh fake router and points a mapper at its address; every outcome, good or
// bad, must come within two seconds and wake the game at least once.
TEST(PortMapper, ARouterThatAnswersBadlyLeavesTheHintWithinTwoSecondsAndAGoodOneIsShownAndTidiedUp) {
    using Answers = FakeNatPmp::Answers;
    const struct {
        Answers answers;
        State state;
        const char* address;
        bool privateAddress;
    } cases[] = {
        {Answers::Good, State::Mapped, "203.0.113.7", false},
        {Answers::Private, State::Mapped, "100.64.7.9", true},
        {Answers::ZeroAddress, State::NoRouter, "", false},
        {Answers::OtherPort, State::NoRouter, "", false},
        {Answers::Garbage, State::NoRouter, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answers));
        FakeNatPmp router(c.answers);
        ASSERT_TRUE(router.Bound());
        const uint16_t port = FreeLoopbackPort();
        std::atomic<int> wakes{0};
        const auto start = Clock::now();
        {
            // The mapper lives only in this block, so it is destroyed before Lifetimes is read; a
            // mapped case must by then have asked for 3600 and then for lifetime 0.
            PortMapper mapper(port, 3600, [&] { ++wakes; }, {{}, router.Address(), false, true});
            const PortMapper::Outcome outcome = Settled(mapper);
            EXPECT_LT(Clock::now() - start, 2000ms);
            EXPECT_EQ(outcome.state, c.state);
            EXPECT_EQ(outcome.address, c.address);
            EXPECT_EQ(outcome.privateAddress, c.privateAddress);
            if (c.state == State::Mapped) EXPECT_EQ(outcome.port, port);
            EXPECT_GE(wakes.load(), 1) << "the game was not woken for the outcome";
        }
        const std::vector<uint32_t> lifetimes = router.Lifetimes();
        if (c.state == State::Mapped) {
            EXPECT_EQ(lifetimes, (std::vector<uint32_t>{3600, 0})) << "asked for the hour, then took it away";
        }
    }
}

TEST(PortMapper, AUpnpRouterThatAnswersGarbageOrNothingLeavesTheHint) {
    // A description address where a web server answers garbage, and one where nothing listens.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    socklen_t size = sizeof at;
    getsockname(server, reinterpret_cast<sockaddr*>(&at), &size);
    listen(server, 4);
    std::atomic<bool> stop{false};
    std::thread garbage([&] {
        // With SO_RCVTIMEO on the listening socket, accept gives up every 50 ms on Linux, so the
        // loop sees stop and the join below ends.
        timeval step{0, 50000};
        setsockopt(server, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step);
        while (!stop) {
            const int client = accept(server, nullptr, nullptr);
            if (client < 0) continue;
            // sizeof reply - 1 leaves out the array's closing NUL; MSG_NOSIGNAL keeps a client
            // that already hung up from raising SIGPIPE in the test process.
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n<<\x01\xff>>&;<";
            [[maybe_unused]] const ssize_t sent = send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            close(client);
        }
    });
    const std::string garbageUrl = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/rootDesc.xml";
    // A second free port on which nothing listens, so connecting to it is refused.
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/rootDesc.xml";
    for (const std::string& url : {garbageUrl, silentUrl}) {
        // No wake callback is given; both URLs must settle to NoRouter within Settled's two
        // seconds.
        PortMapper mapper(FreeLoopbackPort(), 3600, {}, {url, {}, true, false});
        EXPECT_EQ(Settled(mapper).state, State::NoRouter) << url;
    }
    // stop is set before the join so the accept loop ends, and the server socket is closed only
    // after the thread is done with it.
    stop = true;
    garbage.join();
    close(server);
}

// A home network behind a router, and the internet on its other side, each a network namespace of
// the test's own (named after the process, removed again at the end): the router masquerades
// with nftables, and may run the real miniupnpd on its home side.
class HomeRouter {
  public:
    // The router's address on the internet side; a good mapping must report it as the outside
    // address.
    static constexpr const char* kOutside = "5.5.5.1";

    HomeRouter() {
        const std::string tag = std::to_string(getpid());
        home_ = "fk-home-" + tag;
        router_ = "fk-router-" + tag;
        internet_ = "fk-net-" + tag;
        homeSide_ = "fkr" + tag;
        outside_ = "fko" + tag;
        ok_ = Run("ip netns add " + home_) && Run("ip netns add " + router_) &&
              Run("ip netns add " + internet_) &&
              Run("ip link add fkh" + tag + " netns " + home_ + " type veth peer name " + homeSide_ +
                  " netns " + router_) &&
              Run("ip link add fki" + tag + " netns " + internet_ + " type veth peer name " + outside_ +
                  " netns " + router_) &&
              Run("ip -n " + home_ + " addr add 10.77.0.2/24 dev fkh" + tag) &&
              Run("ip -n " + router_ + " addr add 10.77.0.1/24 dev " + homeSide_) &&
              Run("ip -n " + router_ + " addr add " + kOutside + "/24 dev " + outside_) &&
              Run("ip -n " + internet_ + " addr add 5.5.5.2/24 dev fki" + tag) &&
              Run("ip -n " + home_ + " link set fkh" + tag + " up") &&
              Run("ip -n " + home_ + " link set lo up") &&
              Run("ip -n " + router_ + " link set " + homeSide_ + " up") &&
              Run("ip -n " + router_ + " link set " + outside_ + " up") &&
              Run("ip -n " + router_ + " link set lo up") &&
              Run("ip -n " + internet_ + " link set fki" + tag + " up") &&
              Run("ip -n " + home_ + " route add default via 10.77.0.1") &&
              // SSDP's multicast search goes out of the home's default interface.
              Run("ip -n " + home_ + " route add 239.0.0.0/8 dev fkh" + tag) &&
              Run("ip netns exec " + router_ + " sysctl -q -w net.ipv4.ip_forward=1") && Rules();
    }
    // The daemon runs inside the router namespace, so it is stopped before the namespaces are
    // deleted; Gone checks afterwards that none is left.
    ~HomeRouter() {
        StopDaemon();
        for (const std::string& ns : {home_, router_, internet_})
            Run("ip netns del " + ns);
    }
    bool Ok() const { return ok_; }
    // Names are copied out so Gone can still check them after this object is gone.
    const std::vector<std::string> Names() const { return {home_, router_, internet_}; }

    // Starts miniupnpd on the home side only, speaking UPnP, NAT-PMP or both.
    bool StartDaemon(bool upnp, bool natPmp) {
        // miniupnpd listens only on the home side and maps onto the outside interface; the allow
        // and deny lines let home addresses map ports 1024-65535 and refuse everything else.
        const std::string conf = folder_.File("miniupnpd.conf");
        std::ofstream(conf)
            << "ext_ifname=" << outside_ << "\nlistening_ip=" << homeSide_
            << "\nport=0\nenable_natpmp=" << (natPmp ? "yes" : "no")
            << "\nenable_upnp=" << (upnp ? "yes" : "no")
            << "\nsecure_mode=yes\nmin_lifetime=1\nsystem_uptime=yes\nclean_ruleset_interval=1"
            << "\nuuid=3a1e7b52-7f1e-4c8a-9d3b-" << 100000000000 + getpid()
            << "\nallow 1024-65535 10.77.0.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
        // The child enters the router namespace before exec, sends its output to /dev/null, and
        // leaves with _exit(127) if the exec fails, so no test code runs on in the child.
        daemon_ = fork();
        if (daemon_ == 0) {
            Enter(router_);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl("/usr/sbin/miniupnpd", "miniupnpd", "-d", "-f", conf.c_str(), "-P",
                  folder_.File("pid").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up once it listens on the home side.
        const std::string listening = natPmp ? "10.77.0.1:5351" : ":1900";
        const auto end = Clock::now() + 5s;
        while (Clock::now() < end) {
            if (Capture("ip netns exec " + router_ + " ss -uln").find(listening) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    void StopDaemon() {
        // daemon_ is reset to 0 after reaping, so the call in the destructor does nothing once the
        // daemon was stopped.
        if (daemon_ <= 0) return;
        kill(daemon_, SIGTERM);
        waitpid(daemon_, nullptr, 0);
        daemon_ = 0;
    }
    // Whether the router forwards the outside port, as its own rules say.
    bool Forwards(uint16_t port) {
        // Reads the chain that the prerouting hook jumps to and counts ":port" anywhere in its
        // listing as the port being forwarded.
        const std::string rules =
            Capture("ip netns exec " + router_ + " nft list chain inet filter prerouting_miniupnpd");
        return rules.find(":" + std::to_string(port)) != std::string::npos;
    }
    // Runs body on a thread of its own inside the namespace (the threads it starts are in there
    // too), and gives back what it returned.
    template <typename Body> auto In(const std::string& ns, Body body) {
        // setns changes only the calling thread, so the body runs on a thread that enters ns while
        // the caller stays where it was; the join comes before the return, so result and body,
        // taken by reference, stay valid.
        decltype(body()) result{};
        std::thread([&] {
            Enter(ns);
            result = body();
        }).join();
        return result;
    }
    const std::string& Home() const { return home_; }
    const std::string& Internet() const { return internet_; }
    const std::string& Router() const { return router_; }
    static void Enter(const std::string& ns) {
        // ip netns add pins each namespace at /var/run/netns/<name>; any failure aborts, since the
        // code after it would run in the wrong namespace.
        const int fd = open(("/var/run/netns/" + ns).c_str(), O_RDONLY);
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) std::abort();
        close(fd);
    }

  private:
    // miniupnpd's own chains first, then the hooks that jump to them; home goes out masqueraded.
    bool Rules() {
        // The three empty chains come first so the jumps below resolve; forward drops by default
        // but passes established traffic, traffic from home and what the miniupnpd chain accepts,
        // and postrouting masquerades all that leaves on the outside interface.
        const std::string file = folder_.File("router.nft");
        std::ofstream(file)
            << "table inet filter {\n"
            << "  chain miniupnpd {\n  }\n"
            << "  chain prerouting_miniupnpd {\n  }\n"
            << "  chain postrouting_miniupnpd {\n  }\n"
            << "  chain forward {\n    type filter hook forward priority 0; policy drop;\n"
            << "    ct state established,related accept\n"
            << "    iifname \"" << homeSide_ << "\" accept\n"
            << "    jump miniupnpd\n  }\n"
            << "  chain prerouting {\n    type nat hook prerouting priority -100; policy accept;\n"
            << "    jump prerouting_miniupnpd\n  }\n"
            << "  chain postrouting {\n    type nat hook postrouting priority 100; policy accept;\n"
            << "    jump postrouting_miniupnpd\n"
            << "    oifname \"" << outside_ << "\" masquerade\n  }\n"
            << "}\n";
        return Run("ip netns exec " + router_ + " nft -f " + file);
    }
    static bool Run(const std::string& command) {
        // Output is silenced; any nonzero exit counts as failure and is recorded with the command
        // that failed.
        const bool ok = std::system((command + " >/dev/null 2>&1").c_str()) == 0;
        if (!ok) ADD_FAILURE() << command;
        return ok;
    }
    static std::string Capture(const std::string& command) {
        std::string out;
        // Collects the command's standard output; if popen fails the result is empty, which
        // Forwards and StartDaemon read as "not found".
        if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
            char buffer[512];
            while (const size_t n = fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    TempFolder folder_;
    std::string home_, router_, internet_, homeSide_, outside_;
    pid_t daemon_ = 0;
    bool ok_ = false;
};

// True only when none of the namespace files is left.
bool Gone(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (std::filesystem::exists("/var/run/netns/" + name)) return false;
    return true;
}

// A hosting game at home, in a process of its own that has entered the home namespace whole (a
// thread alone would read another namespace's routes from /proc): it hosts on the port, asks the
// router, tells the outcome, echoes every message until told to stop, and then ends its hosting.
class HomeGame {
  public:
    HomeGame(uint16_t port, int32_t lease, const std::string& home) {
        // Both pipes are made before the fork; if either fails, pid_ stays 0, End does nothing,
        // and Outcome gives back its default.
        if (pipe(told_) != 0 || pipe(stop_) != 0) return;
        pid_ = fork();
        if (pid_ != 0) return;
        // The whole child process enters home, so the mapper and the hosted link see home's routes
        // and addresses.
        HomeRouter::Enter(home);
        NetLink::Reason why{};
        auto hosted = EnetLink::Listen("", port, why);
        auto mapper = std::make_unique<PortMapper>(port, lease, nullptr);
        const PortMapper::Outcome outcome = Settled(*mapper);
        // One line "state address port private" is sent, with "-" for an empty address so sscanf
        // still finds four fields.
        const std::string line = std::to_string(static_cast<int>(outcome.state)) + " " +
                                 (outcome.address.empty() ? "-" : outcome.address) + " " +
                                 std::to_string(outcome.port) + " " + (outcome.privateAddress ? "1" : "0") +
                                 "\n";
        [[maybe_unused]] const ssize_t sent = write(told_[1], line.data(), line.size());
        const auto end = Clock::now() + 20s;
        // poll with a 2 ms timeout both checks the stop pipe and paces the echo loop, which also
        // ends after 20 seconds or if hosting failed.
        for (pollfd stop{stop_[0], POLLIN, 0}; hosted && Clock::now() < end && poll(&stop, 1, 2) == 0;)
            if (auto message = hosted->Receive()) hosted->Send(*message);
        // _exit runs no destructors, so the mapper is reset first for the test to see its mapping
        // taken away.
        mapper.reset();
        _exit(0);
    }
    ~HomeGame() {
        End();
        for (const int fd : {told_[0], told_[1], stop_[0], stop_[1]})
            close(fd);
    }
    // What the router said, as the game saw it; Asking when the game said nothing.
    PortMapper::Outcome Outcome() {
        PortMapper::Outcome outcome;
        char line[128] = {};
        pollfd heard{told_[0], POLLIN, 0};
        // Waits up to five seconds for the line; on no line or a failed read the default outcome
        // is given back.
        if (poll(&heard, 1, 5000) != 1 || read(told_[0], line, sizeof line - 1) <= 0) return outcome;
        int state = 0, port = 0, isPrivate = 0;
        char address[64] = {};
        if (std::sscanf(line, "%d %63s %d %d", &state, address, &port, &isPrivate) == 4)
            outcome = {static_cast<State>(state), std::string(address) == "-" ? "" : address,
                       static_cast<uint16_t>(port), isPrivate == 1};
        return outcome;
    }
    // Ends the hosting, and waits for the game to have taken its mapping away.
    void End() {
        // One byte on the stop pipe ends the child's loop, and waitpid returns only after the
        // child has reset its mapper; pid_ is cleared so the destructor does not do it again.
        if (pid_ <= 0) return;
        [[maybe_unused]] const ssize_t sent = write(stop_[1], "x", 1);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

  private:
    int told_[2] = {-1, -1};
    int stop_[2] = {-1, -1};
    pid_t pid_ = 0;
};

// A message sent from the namespace to the hosted game comes back.
bool Echoed(HomeRouter& net, const std::string& from, const std::string& address, uint16_t port) {
    // Connects from namespace from, sends "hi" once the link is connected, and counts any message
    // received within three seconds as the echo; a failed Connect gives false at once.
    return net.In(from, [&] {
        NetLink::Reason why{};
        auto joining = EnetLink::Connect(address, port, why);
        if (!joining) return false;
        const uint8_t hello[] = {'h', 'i'};
        bool sent = false;
        const auto end = Clock::now() + 3s;
        while (Clock::now() < end) {
            if (!sent && joining->State() == NetLink::Status::Connected) {
                joining->Send(hello);
                sent = true;
            }
            if (joining->Receive()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    });
}

// Runs with miniupnpd speaking both protocols, NAT-PMP only, UPnP only and not at all; each run
// builds and removes its own namespaces.
TEST(PortMapper, AHomeRouterRunningMiniupnpdForwardsThePortWhileHostingAndNoLonger) {
    if (geteuid() != 0) GTEST_SKIP() << "network namespaces need the superuser";
    if (access("/usr/sbin/miniupnpd", X_OK) != 0) GTEST_SKIP() << "miniupnpd is not installed";
    enum class Daemon { UpnpAndNatPmp, NatPmpOnly, UpnpOnly, None };
    for (const Daemon daemon : {Daemon::UpnpAndNatPmp, Daemon::NatPmpOnly, Daemon::UpnpOnly, Daemon::None}) {
        SCOPED_TRACE(static_cast<int>(daemon));
        std::vector<std::string> names;
        {
            // The namespaces live only in this block, so Gone below checks that the destructor
            // removed them.
            HomeRouter net;
            ASSERT_TRUE(net.Ok()) << "could not make the namespaces";
            names = net.Names();
            if (daemon != Daemon::None)
                ASSERT_TRUE(net.StartDaemon(daemon != Daemon::NatPmpOnly, daemon != Daemon::UpnpOnly));
            const uint16_t port = 26026;
            const auto start = Clock::now();
            HomeGame game(port, 3600, net.Home());
            const PortMapper::Outcome outcome = game.Outcome();
            EXPECT_LT(Clock::now() - start, 2500ms) << "the outcome came late";
            if (daemon == Daemon::None) {
                EXPECT_EQ(outcome.state, State::NoRouter);
                // With no daemon the router namespace still reaches the game directly at its home
                // address.
                EXPECT_TRUE(Echoed(net, net.Router(), "10.77.0.2", port)) << "hosting at home still works";
                // continue leaves the block, so game and net are destroyed before Gone is checked.
                continue;
            }
            ASSERT_EQ(outcome.state, State::Mapped);
            EXPECT_EQ(outcome.address, HomeRouter::kOutside);
            EXPECT_EQ(outcome.port, port);
            EXPECT_FALSE(outcome.privateAddress);
            EXPECT_TRUE(net.Forwards(port));
            EXPECT_TRUE(Echoed(net, net.Internet(), outcome.address, outcome.port))
                << "the internet reaches the hosted game through the router";
            // End waits for the child to exit, so the chain is read only after the mapper was
            // destroyed.
            game.End();
            EXPECT_FALSE(net.Forwards(port)) << "the mapping outlived the hosting";
        }
        EXPECT_TRUE(Gone(names));
    }
}

// The game maps with a three-second lease and is then killed, so its mapper is never destroyed;
// the mapping must still end once miniupnpd lets the lease run out.
TEST(PortMapper, AMappingLeftByAKilledGameRunsOutWithItsLease) {
    if (geteuid() != 0) GTEST_SKIP() << "network namespaces need the superuser";
    if (access("/usr/sbin/miniupnpd", X_OK) != 0) GTEST_SKIP() << "miniupnpd is not installed";
    std::vector<std::string> names;
    {
        HomeRouter net;
        ASSERT_TRUE(net.Ok()) << "could not make the namespaces";
        names = net.Names();
        ASSERT_TRUE(net.StartDaemon(true, true));
        constexpr uint16_t kPort = 26030;
        constexpr int kLease = 3;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t game = fork();
        if (game == 0) {
            HomeRouter::Enter(net.Home());
            PortMapper mapper(kPort, kLease, nullptr);
            const char mapped = Settled(mapper).state == State::Mapped ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = write(ready[1], &mapped, 1);
            // The child waits here for SIGKILL, so nothing in it takes the mapping away.
            pause();
            _exit(0);
        }
        char mapped = 0;
        // Blocks until the child has written whether it mapped, so the kill comes only after the
        // mapping exists.
        [[maybe_unused]] const ssize_t heard = read(ready[0], &mapped, 1);
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        ASSERT_EQ(mapped, 'y');
        EXPECT_TRUE(net.Forwards(kPort)) << "the killed game took its mapping away after all";
        // Polls every 100 ms for up to the lease plus ten seconds.
        const auto end = Clock::now() + std::chrono::seconds(kLease + 10);
        while (net.Forwards(kPort) && Clock::now() < end)
            std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(net.Forwards(kPort)) << "the mapping outlived its lease";
    }
    EXPECT_TRUE(Gone(names));
}

} // namespace
