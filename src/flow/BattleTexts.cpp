// BattleTexts: the network battle's messages, with the values they name filled in.
#include "flow/BattleTexts.h"

#include "net/BattleCodec.h"

namespace {

std::string Version(const BattleMessage::Hello& hello) {
    return hello.game + " (通信 " + std::to_string(hello.protocol) + ")";
}

} // namespace

std::string BattleTexts::Ended(const BattleSession& session) {
    using T = BattleSession::Trouble;
    switch (session.Why()) {
    case T::None:
    case T::Left:
        return {};
    case T::PeerLeft:
        return "対戦相手が対戦を終了しました。";
    case T::Silent:
        return "対戦相手との通信が途絶えました。";
    case T::NoAnswer:
        return "対戦相手が見つかりません。";
    case T::Flooded:
    case T::BrokeRules:
        return "対戦相手から不正なデータが届いたため、接続を切りました。";
    case T::OtherVersion:
        return "対戦相手とバージョンが違うため対戦できません。\nこちら: " + Version(BattleCodec::OurHello()) +
               "\n相手: " + (session.TheirHello() ? Version(*session.TheirHello()) : std::string("?"));
    }
    return {};
}

std::string BattleTexts::NotMade(NetLink::Reason why, uint16_t port) {
    switch (why) {
    case NetLink::Reason::PortTaken:
        return "ポート " + std::to_string(port) + " は使用中です。";
    case NetLink::Reason::UnknownHost:
        return "そのホストは見つかりません。";
    default:
        return "ネットワークを使用できません。";
    }
}

std::string BattleTexts::Caption() {
    return "ネットワーク対戦";
}
