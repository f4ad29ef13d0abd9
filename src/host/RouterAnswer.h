// RouterAnswer: what a home router said about a port mapping, checked before the player sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A router's words are a stranger's: an outside address is shown only when it is one a friend
// could be given (a dotted IPv4 unicast address, not 0.0.0.0, loopback, broadcast or multicast),
// and a mapping counts only when it is for the port asked about.
class RouterAnswer {
  public:
    // The address in its plain dotted form; empty when the text is no such address.
    static std::optional<std::string> OutsideAddress(std::string_view text);
    // Whether the address belongs to a private, shared or link-local range, which the internet
    // does not reach: the router then sits behind another one.
    static bool Private(const std::string& address);
    // A port written in decimal, 1 to 65535, and nothing else.
    static std::optional<uint16_t> Port(std::string_view text);
};
