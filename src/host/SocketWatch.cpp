// SocketWatch: poll(2) on the socket and an eventfd that rearms or stops the watch.
#include "host/SocketWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

SocketWatch::SocketWatch(int socket, std::function<void()> wake)
    : socket_(socket), nudge_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), wake_(std::move(wake)) {
    // Without its descriptor the watch cannot be stopped: the game then wakes on its own timers.
    if (nudge_ >= 0) thread_ = std::thread([this] { Watch(); });
}

SocketWatch::~SocketWatch() {
    stopping_ = true;
    Nudge();
    if (thread_.joinable()) thread_.join();
    if (nudge_ >= 0) close(nudge_);
}

void SocketWatch::Rearm() {
    if (!armed_.exchange(true)) Nudge();
}

void SocketWatch::Nudge() {
    if (nudge_ < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(nudge_, &one, sizeof one);
}

void SocketWatch::Watch() {
    while (!stopping_) {
        // A disarmed socket is left out whole: poll reports an error on it whatever it is asked.
        pollfd fds[2] = {{nudge_, POLLIN, 0}, {armed_ ? socket_ : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(nudge_, &count, sizeof count);
        }
        if ((fds[1].revents & (POLLIN | POLLERR)) && armed_.exchange(false)) wake_();
    }
}
