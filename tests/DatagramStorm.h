// DatagramStorm: random datagrams of every size, from many ports, at ports on loopback.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

// Throws bursts of datagrams of random bytes (0 to 1499 of them) at 127.0.0.1 on the ports given,
// each from one of eight sockets of its own, as a hostile or broken peer would. Bounded by the
// time the caller gives.
class DatagramStorm {
  public:
    explicit DatagramStorm(std::vector<uint16_t> ports, uint32_t seed = 26) : random_(seed) {
        for (const uint16_t port : ports) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(port);
            targets_.push_back(to);
        }
        for (int i = 0; i < kSenders; ++i)
            senders_.push_back(socket(AF_INET, SOCK_DGRAM, 0));
    }
    ~DatagramStorm() {
        for (const int s : senders_)
            close(s);
    }
    DatagramStorm(const DatagramStorm&) = delete;
    DatagramStorm& operator=(const DatagramStorm&) = delete;

    // Bursts of fifty, a millisecond apart, for the time given; between runs after each burst.
    // How many datagrams were sent.
    int64_t Blow(std::chrono::milliseconds span, const std::function<void()>& between = {}) {
        int64_t sent = 0;
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            for (int n = 0; n < kBurst; ++n) {
                std::vector<uint8_t> bytes(random_() % 1500);
                for (uint8_t& byte : bytes)
                    byte = static_cast<uint8_t>(random_());
                const sockaddr_in& to = targets_[random_() % targets_.size()];
                sendto(senders_[random_() % senders_.size()], bytes.data(), bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&to), sizeof to);
                ++sent;
            }
            if (between) between();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return sent;
    }

  private:
    static constexpr int kSenders = 8;
    static constexpr int kBurst = 50;

    std::mt19937 random_;
    std::vector<sockaddr_in> targets_;
    std::vector<int> senders_;
};
