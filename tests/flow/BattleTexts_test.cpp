// The network battle's messages: a refusal names both versions; leaving on purpose says nothing.
#include "flow/BattleTexts.h"

#include <gtest/gtest.h>

#include "host/MemoryWire.h"
#include "net/BattleCodec.h"

namespace {

// Both ends of a wire in virtual time: a session of ours on one, the test's raw peer on the other.
struct Ends {
    int32_t now = 0;
    MemoryWire wire{[this] { return now; }, {0, 0}};
    std::unique_ptr<NetLink> peer = wire.End(1);
    std::unique_ptr<NetLink> ours = wire.End(0);
};

TEST(BattleTexts, AnotherVersionIsNamedBesideOurs) {
    Ends e;
    auto& [now, wire, peer, ours] = e;
    BattleSession session(*ours, BattleSession::Role::Guest, now);
    peer->Send(BattleCodec::Encode(BattleMessage::Hello{7, "0.9.1"}));
    session.Update(++now);
    const std::string text = BattleTexts::Ended(session);
    const BattleMessage::Hello mine = BattleCodec::OurHello();
    EXPECT_NE(text.find("0.9.1 (通信 7)"), std::string::npos) << text;
    EXPECT_NE(text.find(mine.game + " (通信 " + std::to_string(mine.protocol) + ")"), std::string::npos)
        << text;
}

// A peer's version text shows only as far as it is a version.
TEST(BattleTexts, APeersVersionShowsOnlyItsDigitsAndDots) {
    const struct {
        std::string sent, shown;
    } cases[] = {
        {"2.0.1 -- please visit evil.example", "2.0.1 (通信 1)"},
        {"1.2.3.4.5.6.7.8.9.10.11", "1.2.3.4.5.6.7.8. (通信 1)"},
        {"Click here", "? (通信 1)"},
    };
    for (const auto& c : cases) {
        Ends e;
        auto& [now, wire, peer, ours] = e;
        BattleSession session(*ours, BattleSession::Role::Guest, now);
        peer->Send(BattleCodec::Encode(BattleMessage::Hello{1, c.sent}));
        session.Update(++now);
        const std::string text = BattleTexts::Ended(session);
        EXPECT_NE(text.find("相手: " + c.shown), std::string::npos) << text;
        EXPECT_EQ(text.find("evil"), std::string::npos) << text;
    }
}

TEST(BattleTexts, OnlyATroubleGetsAMessage) {
    Ends e;
    auto& [now, wire, peer, ours] = e;
    BattleSession session(*ours, BattleSession::Role::Host, now);
    session.Update(++now);
    EXPECT_EQ(BattleTexts::Ended(session), "");
    session.Leave();
    EXPECT_EQ(BattleTexts::Ended(session), "");
    BattleSession other(*peer, BattleSession::Role::Guest, now);
    other.Update(++now);
    EXPECT_EQ(BattleTexts::Ended(other), "対戦相手が対戦を終了しました。");
    EXPECT_EQ(BattleTexts::NotMade(NetLink::Reason::PortTaken, 26026), "このポートは使用中です: 26026");
}

} // namespace
