// BattleTexts: the network battle's messages, with the values they name joined around them.
#include "flow/BattleTexts.h"

#include "base/G_Basic.h"
#include "net/BattleCodec.h"

namespace {

std::string Version(const BattleMessage::Hello& hello) {
    return hello.game + " (" + G_Basic::Tr("通信") + " " + std::to_string(hello.protocol) + ")";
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
