// BattleAddress: reading a host and port as a player writes them.
#include "net/BattleAddress.h"

#include <algorithm>
#include <cctype>

std::optional<uint16_t> BattleAddress::ParsePort(const std::string& text) {
    // The five-digit limit keeps std::stoi within int, and only digits pass, so signs and spaces
    // are refused; "08080" reads as 8080.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    const int port = std::stoi(text);
    // Port 0 and 65536..99999 get past the text checks and are refused here.
    if (port < 1 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
}

std::optional<BattleAddress> BattleAddress::Parse(const std::string& text, uint16_t defaultPort) {
    // Only the first colon splits: "box:80:1" leaves "80:1" as port text, which fails; without a
    // colon substr keeps the whole text as the host.
    const size_t colon = text.find(':');
    BattleAddress address{text.substr(0, colon), defaultPort};
    const bool printable = std::all_of(address.host.begin(), address.host.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_';
    });
    if (address.host.empty() || address.host.size() > MAX_HOST || !printable) return std::nullopt;
    if (colon == std::string::npos) return address;
    const auto port = ParsePort(text.substr(colon + 1));
    if (!port) return std::nullopt;
    address.port = *port;
    return address;
}
