// BattleAddress: where a network battle is hosted, as a player writes it: HOST[:PORT] or a port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Host names and IPv4 addresses; a port is 1 to 65535.
// Queries for battles on the local network go to the port after the battle's.
struct BattleAddress {
    static constexpr uint16_t DEFAULT_PORT = 26026;
    static constexpr uint16_t QUERY_PORT = DEFAULT_PORT + 1;
    static constexpr size_t MAX_HOST = 253;

    std::string host;
    uint16_t port = DEFAULT_PORT;

    // "HOST" or "HOST:PORT", defaultPort when none is written; nothing when the host is empty or
    // too long, or the port is no port.
    static std::optional<BattleAddress> Parse(const std::string& text, uint16_t defaultPort = DEFAULT_PORT);
    // As a player writes it back: "HOST:PORT".
    std::string Text() const { return host + ":" + std::to_string(port); }
    // A port alone, as --host takes it.
    static std::optional<uint16_t> ParsePort(const std::string& text);
    bool operator==(const BattleAddress&) const = default;
};
