// BattleLobby: making the link, keeping its session going, and the search of the local network.
#include "flow/BattleLobby.h"

#include "base/G_Basic.h"
#include "flow/BattleTexts.h"
#include "net/BattleCodec.h"

namespace {

const std::vector<BattleBeacon::Battle> kNone;
// With nothing of its own due, the lobby is still looked at this often.
constexpr int32_t kIdleMs = 1000;
constexpr int32_t kUnwokenMs = 5;

} // namespace

bool BattleLobby::Host(uint16_t port, uint16_t queryPort, bool mapPort) {
    Leave();
    NetLink::Reason why = NetLink::Reason::None;
    // Any well-formed hello greets, another version's too, so that the refusal can name it.
    const auto greets = [](std::span<const uint8_t> bytes) {
        const std::optional<BattleMessage::Any> message = BattleCodec::Decode(bytes);
        return message && std::holds_alternative<BattleMessage::Hello>(*message);
    };
    std::unique_ptr<NetLink> link = G_Basic::host().HostBattle(port, why, greets);
    Begin(std::move(link), BattleSession::Role::Host, why, port);
    if (!session_) return false;
    // Without an answering beacon the battle can still be joined by address.
    if (queryPort != 0) beacon_ = BattleBeacon::Answer(queryPort, port_, G_Basic::host().Waker());
    if (mapPort) mapper_ = G_Basic::host().MapPort(port_);
    return true;
}

bool BattleLobby::Join(const BattleAddress& address) {
    Leave();
    NetLink::Reason why = NetLink::Reason::None;
    std::unique_ptr<NetLink> link = G_Basic::host().JoinBattle(address.host, address.port, why);
    Begin(std::move(link), BattleSession::Role::Guest, why, address.port);
    return session_ != nullptr;
}

void BattleLobby::Begin(std::unique_ptr<NetLink> link, BattleSession::Role role, NetLink::Reason why,
                        uint16_t port) {
    problem_.clear();
    if (!link) {
        problem_ = BattleTexts::NotMade(why, port);
        return;
    }
    link_ = std::move(link);
    port_ = link_->Port() != 0 ? link_->Port() : port;
    session_ = std::make_unique<BattleSession>(*link_, role, G_Basic::timeGetTime());
}

void BattleLobby::Search(const std::string& queryAddress, uint16_t queryPort) {
    search_ = BattleBeacon::Ask(queryAddress, queryPort, G_Basic::host().Waker());
}

const std::vector<BattleBeacon::Battle>& BattleLobby::Found() const {
    return search_ ? search_->Battles() : kNone;
}

void BattleLobby::Service(int32_t now) {
    if (beacon_) beacon_->Service();
    if (search_) search_->Service();
    if (!session_) return;
    session_->Update(now);
    if (session_->State() == BattleSession::Phase::Closed && problem_.empty())
        problem_ = BattleTexts::Ended(*session_);
}

int32_t BattleLobby::NextDue(int32_t now) {
    if (!G_Basic::host().Waker()) return now + kUnwokenMs;
    return session_ ? session_->NextDue(now) : now + kIdleMs;
}

std::optional<PortMapper::Outcome> BattleLobby::Mapping() const {
    if (!mapper_) return std::nullopt;
    return mapper_->Current();
}

void BattleLobby::Leave() {
    if (session_) session_->Leave();
    mapper_.reset();
    session_.reset();
    link_.reset();
    beacon_.reset();
    port_ = 0;
}
