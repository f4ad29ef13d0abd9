// NetHostView: what the hosting screen shows, as its painter reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compared whole, so that the screen is drawn again only when something on it changed.
struct NetHostView {
    // What became of asking the home router to forward the port.
    enum class Router {
        // Not asked: the PortMapping setting is off, or there is no network to ask.
        Off,
        Asking,
        Mapped,
        // No router answered in time, or it refused.
        NoAnswer,
    };
    int32_t port = 0;
    // This computer's addresses.
    std::vector<std::string> addresses;
    Router router = Router::Off;
    // Mapped: the router's outside address and port, ADDR:PORT, and whether that address is
    // itself private (the router sits behind another one).
    std::string outside;
    bool outsidePrivate = false;
    bool operator==(const NetHostView&) const = default;
};
