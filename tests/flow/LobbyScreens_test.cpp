// The network battle's screens as a player meets them, the whole program on the virtual host: the
// other computer is a battle session at the far end of an in-memory wire, driven by the test.
#include "flow/LobbyScreens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "DefaultKeyFile.h"
#include "ProgramRun.h"
#include "host/BattleBeacon.h"
#include "host/MemoryWire.h"
#include "net/BattleSession.h"
#include "rules/clsField.h"
#include "score/clsScore.h"
#include "sound/clsBGM.h"

namespace {

using P = clsPlayer;
using Choices = BattleMessage::Setup;

// Settings that keep every query on loopback, and a port of their own.
void Prepare(TempFolder& dir, const std::string& more = "") {
    dir.Write("falKRIM.ini",
              std::string(kDefaultKeyFile) + "[NET]\nPort=26100\nQueryAddress=127.0.0.1\n" + more);
}

// From the demo to the 2P-Battle setup screen.
void ToBattleSetup(ProgramRun& run) {
    run.When(P::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&run] {
        run.Press(vk::Down);
        run.Press(vk::Down, 50);
        run.Press(vk::Enter, 100);
    });
}

// The other computer. The program's first link is one end of the wire; the session on the other
// end looks at the wire every 5 ms from then on.
class OtherSide {
  public:
    explicit OtherSide(ProgramRun& run) : run_(run) {
        run.host.SetLinkMaker([this](const std::string& host, uint16_t port) {
            asked = BattleAddress{host, port};
            // An empty host name hosts: the other side joins.
            const int ours = host.empty() ? 0 : 1;
            link_ = wire.End(1 - ours);
            session.emplace(*link_, ours == 0 ? BattleSession::Role::Guest : BattleSession::Role::Host,
                            Now());
            Answer();
            return wire.End(ours);
        });
    }
    int32_t Now() const { return run_.host.TimeGetTime(); }
    Choices Theirs() const { return session->TheirSetup(); }
    // Confirms these choices and tops out 500 ms into the battle they start.
    void PlayAndLose(const Choices& choices) {
        session->SetOurSetup({choices.level, choices.hazard, choices.goal, choices.music, true});
        loseAfterStart_ = true;
    }

    MemoryWire wire{[this] { return Now(); }, {10, 0}};
    std::optional<BattleAddress> asked;
    std::optional<BattleSession> session;
    int starts = 0;

  private:
    void Answer() {
        run_.host.CallAt(Now() + 5, [this] {
            session->Update(Now());
            if (session->TakeStart()) {
                ++starts;
                if (loseAfterStart_)
                    run_.host.CallAt(Now() + 500,
                                     [this] { session->EndOurs(BattleSession::Outcome::TopOut); });
                loseAfterStart_ = false;
            }
            if (session->State() != BattleSession::Phase::Closed) Answer();
        });
    }

    ProgramRun& run_;
    std::unique_ptr<NetLink> link_;
    bool loseAfterStart_ = false;
};

// The texts of the network battle's message boxes.
std::vector<std::string> Told(const VirtualHost& host) {
    std::vector<std::string> texts;
    for (const VirtualHost::Box& box : host.Boxes())
        if (box.caption == "ネットワーク対戦") texts.push_back(box.text);
    return texts;
}

// Whether the option box at (x, y) of a small selector is the chosen one, lit though not under
// the cursor; looked at beside its label.
bool Lit(const VirtualHost& host, int x, int y) {
    return host.Screen().GetPixel(x + 18, y + 11) == Color{102, 102, 102};
}

// Hosting from the 2P-Battle setup screen, both sides choosing, two battles won there with the
// wins adding up over the rematch, then Esc: the other side is told, and the local wins are back.
TEST(LobbyScreens, HostChooseWinTwiceAndLeave) {
    ProgramRun run([](TempFolder& dir) { Prepare(dir); });
    OtherSide other(run);
    ToBattleSetup(run);
    run.When(P::STATE_SETUP_2P, [&] { run.Press(vk::F3); });
    run.When(P::STATE_NET_HOST, [&] {
        ASSERT_TRUE(other.asked);
        EXPECT_EQ(other.asked->port, 26100);
    });
    run.When(P::STATE_NET_SETUP, [&] {
        other.session->SetOurSetup({3, 2, 0, 0, false});
        run.Press(vk::N);      // level 1
        run.Press(vk::B, 50);  // hazard
        run.Press(vk::N, 100); // hazard 1
        run.Press(vk::B, 150); // the line goal: the host's to set
        run.Press(vk::N, 200); // 75 lines
        run.host.CallAt(run.host.TimeGetTime() + 400, [&] {
            EXPECT_EQ(other.Theirs(), (Choices{1, 1, 2, 1, false}));
            EXPECT_TRUE(Lit(run.host, 360 + 24 * 3, 80)) << "their level is not shown";
            EXPECT_TRUE(Lit(run.host, 360 + 24 * 2, 154)) << "their hazard is not shown";
            other.PlayAndLose({3, 2, 0, 0});
            run.Press(vk::Enter);
        });
    });
    run.When(P::STATE_GAME_RUN, [&] {
        EXPECT_EQ(run.Player().Field()->LineGoal(), 75);
        EXPECT_EQ(run.Player().Score()->ScoreLV(1), 1);
        EXPECT_EQ(run.Player().Score()->ScoreLV(2), 3);
    });
    run.When(P::STATE_RESULT, [&] {
        EXPECT_EQ(run.Player().GameResult(), P::RESULT_WIN_1P);
        EXPECT_EQ(other.starts, 1);
        // Longer than the other side waits in silence.
        run.Press(vk::Enter, 3000);
    });
    run.When(P::STATE_NET_SETUP, [&] {
        other.session->AskRematch();
        run.host.CallAt(run.host.TimeGetTime() + 100, [&] {
            other.PlayAndLose({0, 0, 0, 0});
            run.Press(vk::Enter);
        });
    });
    run.When(P::STATE_RESULT, [&] {
        EXPECT_EQ(run.Player().Score()->WinNum2P(0), 2);
        EXPECT_EQ(run.Player().Score()->WinNum2P(1), 0);
        run.Press(vk::Enter);
    });
    run.When(P::STATE_NET_SETUP, [&] { run.Press(vk::Esc, 50); });
    run.When(P::STATE_SETUP_2P, [&] {
        run.host.CallAt(run.host.TimeGetTime() + 100, [&] {
            EXPECT_EQ(other.session->Why(), BattleSession::Trouble::PeerLeft);
            EXPECT_EQ(run.Player().Score()->WinNum2P(0), 0);
            run.CloseNow();
        });
    });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_TRUE(Told(run.host).empty());
    EXPECT_EQ(other.starts, 2);
}

// A key typed, or several.
void Type(ProgramRun& run, const std::vector<int16_t>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        run.Press(keys[i], 40 * static_cast<int32_t>(i));
}

struct JoinCase {
    const char* name;
    std::vector<int16_t> keys;
    // Where the program tried to connect; nothing when it refused the address.
    std::optional<BattleAddress> asked;
};

class JoinScreen : public ::testing::TestWithParam<JoinCase> {};

// The battles found on loopback within a second, picked with Up; or an address typed with
// letters, digits, '.', ':' and Backspace, without a port for the Port setting. A link that
// cannot be made says so and leaves the player on the 2P-Battle setup screen; an address that is
// none says so and stays.
TEST_P(JoinScreen, EnterConnectsToThePickedBattleOrTheTypedAddress) {
    const JoinCase& c = GetParam();
    const std::unique_ptr<BattleBeacon> beacon = BattleBeacon::Answer(0, 4242);
    ASSERT_TRUE(beacon);
    ProgramRun run(
        [&](TempFolder& dir) { Prepare(dir, "QueryPort=" + std::to_string(beacon->Port()) + "\n"); });
    std::optional<BattleAddress> asked;
    run.host.SetLinkMaker([&](const std::string& host, uint16_t port) {
        asked = BattleAddress{host, port};
        return nullptr;
    });
    // The beacon answers as the query comes, in real time.
    std::function<void()> answer = [&] {
        beacon->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (run.State() == P::STATE_NET_JOIN) run.host.CallAt(run.host.TimeGetTime() + 5, answer);
    };
    ToBattleSetup(run);
    run.When(P::STATE_SETUP_2P, [&] { run.Press(vk::F4); });
    run.When(P::STATE_NET_JOIN, [&] {
        answer();
        run.host.CallAt(run.host.TimeGetTime() + 1000, [&] {
            Type(run, c.keys);
            run.Press(vk::Enter, 40 * static_cast<int32_t>(c.keys.size()));
            if (!c.asked) run.Press(vk::Esc, 40 * static_cast<int32_t>(c.keys.size()) + 100);
        });
    });
    run.When(P::STATE_SETUP_2P, [&] { run.CloseNow(); });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Told(run.host), std::vector<std::string>{c.asked ? "ネットワークを使用できません。"
                                                               : "アドレスが正しくありません: a:"});
}

INSTANTIATE_TEST_SUITE_P(
    LobbyScreens, JoinScreen,
    ::testing::Values(JoinCase{"FoundBattle", {vk::Up}, BattleAddress{"127.0.0.1", 4242}},
                      JoinCase{"TypedWithPort",
                               {'F', 'R', 'I', 'E', 'N', 'D', vk::Period, 'L', 'A', 'N', vk::Semicolon, '2',
                                '7', '0', '0', '1'},
                               BattleAddress{"friend.lan", 27001}},
                      JoinCase{
                          "TypedWithBackspace",
                          {'1', '0', vk::Period, '0', vk::Period, '0', vk::Period, '7', vk::Backspace, 104},
                          BattleAddress{"10.0.0.8", 26100}},
                      JoinCase{"NoAddress", {'A', vk::Semicolon}, std::nullopt}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// A join that fails keeps the typed address: F4 again, and Enter tries it once more.
TEST(LobbyScreens, AFailedJoinKeepsTheTypedAddress) {
    ProgramRun run([](TempFolder& dir) { Prepare(dir); });
    std::vector<BattleAddress> asked;
    run.host.SetLinkMaker([&](const std::string& host, uint16_t port) {
        asked.push_back({host, port});
        return nullptr;
    });
    ToBattleSetup(run);
    for (int attempt = 0; attempt < 2; ++attempt) {
        run.When(P::STATE_SETUP_2P, [&] { run.Press(vk::F4); });
        run.When(P::STATE_NET_JOIN, [&run, attempt] {
            const std::vector<int16_t> keys{'F', 'R', 'I', 'E', 'N', 'D'};
            if (attempt == 0) Type(run, keys);
            run.Press(vk::Enter, 40 * static_cast<int32_t>(keys.size()));
        });
    }
    run.When(P::STATE_SETUP_2P, [&] { run.CloseNow(); });
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.AllStepsDone());
    const BattleAddress typed{"friend", 26100};
    EXPECT_EQ(asked, (std::vector<BattleAddress>{typed, typed}));
}

// The command line opens hosting at once, without the demo; joining connects, and once both
// sides have greeted the network setup screen is up.
TEST(LobbyScreens, TheCommandLineHostsOrJoinsWithoutTheDemo) {
    {
        // Nobody joins.
        ProgramRun run([](TempFolder& dir) { Prepare(dir); });
        MemoryWire wire([&] { return run.host.TimeGetTime(); }, {});
        uint16_t asked = 0;
        run.host.SetLinkMaker([&](const std::string&, uint16_t port) {
            asked = port;
            return wire.End(0);
        });
        run.When(P::STATE_NET_HOST, [&] { run.Press(vk::Esc, 100); });
        run.When(P::STATE_SETUP_2P, [&] { run.CloseNow(); });
        EXPECT_EQ(run.RunFrom([](ModuleMain& m) { return m.HostBattle(27000); }), 0);
        EXPECT_EQ(run.Trace, (std::vector<int32_t>{P::STATE_NET_HOST, P::STATE_SETUP_2P}));
        EXPECT_EQ(asked, 27000);
    }
    {
        ProgramRun run([](TempFolder& dir) { Prepare(dir); });
        OtherSide other(run);
        run.When(P::STATE_NET_SETUP, [&] { run.CloseNow(); });
        EXPECT_EQ(run.RunFrom([](ModuleMain& m) { return m.JoinBattle("127.0.0.1"); }), 0);
        EXPECT_EQ(run.Trace, (std::vector<int32_t>{P::STATE_NET_CONNECT, P::STATE_NET_SETUP}));
        EXPECT_EQ(other.asked, (BattleAddress{"127.0.0.1", 26100}));
    }
}

// The guest's cursor passes over the line goal, which is the host's; the battle is played to the
// host's goal and with the host's music, which the guest has.
TEST(LobbyScreens, AGuestPlaysToTheHostsGoalWithTheHostsMusic) {
    ProgramRun run([](TempFolder& dir) { Prepare(dir); });
    OtherSide other(run);
    run.When(P::STATE_NET_SETUP, [&] {
        other.PlayAndLose({4, 1, 2, 5});
        run.Press(vk::B);      // hazard
        run.Press(vk::B, 50);  // past the line goal to the music
        run.Press(vk::V, 100); // music: none
        run.Press(vk::Enter, 150);
    });
    run.When(P::STATE_GAME_RUN, [&] {
        EXPECT_EQ(run.Player().Field()->LineGoal(), 75);
        EXPECT_EQ(run.Player().Score()->ScoreLV(2), 4);
        EXPECT_EQ(run.Player().BGM()->CurrentMusic(), 5);
    });
    run.When(P::STATE_RESULT, [&] {
        EXPECT_EQ(other.Theirs(), (Choices{0, 0, 1, 0, true}));
        run.CloseNow();
    });
    EXPECT_EQ(run.RunFrom([](ModuleMain& m) { return m.JoinBattle("127.0.0.1"); }), 0);
    EXPECT_TRUE(run.AllStepsDone());
}

// A cable cut on the network setup screen: the message within three seconds, and the 2P-Battle
// setup screen.
TEST(LobbyScreens, ACutOnTheSetupScreenIsToldInTime) {
    ProgramRun run([](TempFolder& dir) { Prepare(dir); });
    OtherSide other(run);
    int32_t cutAt = 0;
    run.When(P::STATE_NET_SETUP, [&] {
        cutAt = run.host.TimeGetTime();
        other.wire.Cut();
    });
    run.When(P::STATE_SETUP_2P, [&] {
        EXPECT_LE(run.host.TimeGetTime() - cutAt, 3000);
        run.CloseNow();
    });
    EXPECT_EQ(run.RunFrom([](ModuleMain& m) { return m.HostBattle(0); }), 0);
    EXPECT_TRUE(run.AllStepsDone());
    EXPECT_EQ(Told(run.host), std::vector<std::string>{"対戦相手との通信が途絶えました。"});
}

} // namespace
