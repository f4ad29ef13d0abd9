// UdpRelay: a datagram relay on loopback that delays, drops or stops what passes through it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

// Stands between one client and one server on 127.0.0.1, as a slow, lossy network would (the
// kernel's netem is not at hand). Clients send to Port(); the relay forwards to the server from a
// socket of its own. Cut() stops all traffic, as a pulled cable does. It runs on a thread of its
// own for at most its lifetime and stops by itself.
class UdpRelay {
  public:
    UdpRelay(uint16_t serverPort, int delayMs, double loss, uint32_t seed = 26,
             std::chrono::seconds lifetime = std::chrono::seconds(180))
        : delay_(delayMs), loss_(loss), lifetime_(lifetime), random_(seed) {
        server_ = Loopback(serverPort);
        front_ = Bound();
        back_ = Bound();
        sockaddr_in at{};
        socklen_t size = sizeof at;
        getsockname(front_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~UdpRelay() {
        stop_ = true;
        thread_.join();
        close(front_);
        close(back_);
    }
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    uint16_t Port() const { return port_; }
    void Cut() { cut_ = true; }
    int64_t Dropped() const { return dropped_; }
    int64_t Passed() const { return passed_; }
    // Bytes of the datagrams passed on so far, each way.
    int64_t BytesToServer() const { return bytesToServer_; }
    int64_t BytesToClient() const { return bytesToClient_; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Datagram {
        Clock::time_point due;
        bool toServer;
        std::vector<uint8_t> bytes;
    };

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = htons(port);
        return at;
    }
    static int Bound() {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in at = Loopback(0);
        bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at);
        return fd;
    }

    void Take(int fd, bool toServer) {
        std::vector<uint8_t> bytes(65536);
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n =
            recvfrom(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0 || cut_) return;
        if (toServer) client_ = from;
        if (std::bernoulli_distribution(loss_)(random_)) {
            ++dropped_;
            return;
        }
        bytes.resize(static_cast<size_t>(n));
        queue_.push_back({Clock::now() + std::chrono::milliseconds(delay_), toServer, std::move(bytes)});
    }
    void Run() {
        const auto end = Clock::now() + lifetime_;
        while (!stop_ && Clock::now() < end) {
            pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
            poll(fds, 2, 1);
            if (fds[0].revents & POLLIN) Take(front_, true);
            if (fds[1].revents & POLLIN) Take(back_, false);
            while (!queue_.empty() && queue_.front().due <= Clock::now()) {
                const Datagram& d = queue_.front();
                if (!cut_) {
                    const sockaddr_in to = d.toServer ? server_ : client_;
                    sendto(d.toServer ? back_ : front_, d.bytes.data(), d.bytes.size(), 0,
                           reinterpret_cast<const sockaddr*>(&to), sizeof to);
                    ++passed_;
                    (d.toServer ? bytesToServer_ : bytesToClient_) += static_cast<int64_t>(d.bytes.size());
                }
                queue_.pop_front();
            }
        }
    }

    int delay_;
    double loss_;
    std::chrono::seconds lifetime_;
    std::mt19937 random_;
    sockaddr_in server_{};
    sockaddr_in client_{};
    int front_ = -1;
    int back_ = -1;
    uint16_t port_ = 0;
    std::deque<Datagram> queue_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> cut_{false};
    std::atomic<int64_t> dropped_{0};
    std::atomic<int64_t> passed_{0};
    std::atomic<int64_t> bytesToServer_{0};
    std::atomic<int64_t> bytesToClient_{0};
    std::thread thread_;
};
