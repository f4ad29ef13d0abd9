// RouterAnswer: strict parsing of the addresses and ports in a router's answers.
#include "host/RouterAnswer.h"

#include <algorithm>
#include <array>

namespace {

// Decimal digits only, no sign or blank, at most max.
std::optional<uint32_t> Number(std::string_view text, uint32_t max) {
    // The five-digit cap keeps the running value far inside uint32_t (at most 99999), so nothing
    // overflows before the max check. "123456" fails here whatever max is.
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

std::optional<std::array<uint32_t, 4>> Octets(std::string_view text) {
    std::array<uint32_t, 4> octets{};
    for (size_t i = 0; i < octets.size(); ++i) {
        // The first three parts end at the next dot and the fourth runs to the end. So "1.2.3.4.5"
        // leaves "4.5" as the last part, which Number rejects for its dot.
        const size_t dot = i + 1 < octets.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos) return std::nullopt;
        const std::string_view part = text.substr(0, dot);
        // "010" would be octal to some readers: only plain forms are taken.
        if (part.size() > 3 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
        const std::optional<uint32_t> value = Number(part, 255);
        if (!value) return std::nullopt;
        octets[i] = *value;
        // When the fourth part took the whole rest, dot equals text.size(), and min keeps
        // remove_prefix from going past the end.
        text.remove_prefix(std::min(dot + 1, text.size()));
    }
    return octets;
}

} // namespace

std::optional<std::string> RouterAnswer::OutsideAddress(std::string_view text) {
    const auto octets = Octets(text);
    if (!octets) return std::nullopt;
    const auto [a, b, c, d] = *octets;
    const bool none = a == 0, loopback = a == 127, multicastOrReserved = a >= 224;
    if (none || loopback || multicastOrReserved) return std::nullopt;
    return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
}

bool RouterAnswer::Private(const std::string& address) {
    const auto octets = Octets(address);
    if (!octets) return false;
    const uint32_t a = (*octets)[0], b = (*octets)[1];
    return a == 10 || (a == 172 && b >= 16 && b < 32) || (a == 192 && b == 168) ||
           (a == 100 && b >= 64 && b < 128) || (a == 169 && b == 254);
}

std::optional<uint16_t> RouterAnswer::Port(std::string_view text) {
    const std::optional<uint32_t> value = Number(text, 65535);
    // Number accepts "0", so port 0 is turned away here.
    if (!value || *value == 0) return std::nullopt;
    return static_cast<uint16_t>(*value);
}
