// BattleTexts: the network battle's messages, with the values they name joined around them.
#include "flow/BattleTexts.h"

#include <algorithm>

#include "base/G_Basic.h"
#include "net/BattleCodec.h"

namespace {

// A peer's version text is shown only as far as it is a version: its leading digits and dots, a
// few of them, so that a peer cannot put words of its own into the message.
constexpr size_t kLongestVersion = 16;

std::string Version(const BattleMessage::Hello& hello) {
    const size_t end = std::min(hello.game.find_first_not_of("0123456789."), kLongestVersion);
    const std::string shown = hello.game.substr(0, end);
    return (shown.empty() ? "?" : shown) + " (" + G_Basic::Tr("通信") + " " + std::to_string(hello.protocol) +
           ")";
}

} // namespace

std::string BattleTexts::Ended(const BattleSession& session) {
    using T = BattleSession::Trouble;
    switch (session.Why()) {
    case T::None:
    case T::Left:
        return {};
    case T::PeerLeft:
        return G_Basic::Tr("対戦相手が対戦を終了しました。");
    case T::Silent:
        return G_Basic::Tr("対戦相手との通信が途絶えました。");
    case T::NoAnswer:
        return G_Basic::Tr("対戦相手が見つかりません。");
    case T::NoEnd:
        return G_Basic::Tr("対戦相手が対戦の終了に応答しないため、接続を切りました。");
    case T::Flooded:
    case T::BrokeRules:
        return G_Basic::Tr("対戦相手から不正なデータが届いたため、接続を切りました。");
    case T::OtherVersion:
        return G_Basic::Tr("対戦相手とバージョンが違うため対戦できません。") + "\n" + G_Basic::Tr("こちら") +
               ": " + Version(BattleCodec::OurHello()) + "\n" + G_Basic::Tr("相手") + ": " +
               (session.TheirHello() ? Version(*session.TheirHello()) : std::string("?"));
    }
    return {};
}

std::string BattleTexts::NotMade(NetLink::Reason why, uint16_t port) {
    switch (why) {
    case NetLink::Reason::PortTaken:
        return G_Basic::Tr("このポートは使用中です:") + " " + std::to_string(port);
    case NetLink::Reason::UnknownHost:
        return G_Basic::Tr("そのホストは見つかりません。");
    default:
        return G_Basic::Tr("ネットワークを使用できません。");
    }
}

std::string BattleTexts::Caption() {
    return G_Basic::Tr("ネットワーク対戦");
}
