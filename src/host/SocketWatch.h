// SocketWatch: a thread that tells the game when a socket has something to read.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The game sleeps in the window's event wait, which cannot watch a socket: this thread does, and
// calls wake (which must be safe from any thread) once the socket turns readable. It then waits
// for Rearm, which the owner calls once it has read what was there, so that a socket left
// readable does not wake the game over and over.
class SocketWatch {
  public:
    SocketWatch(int socket, std::function<void()> wake);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // Watches again after a wake; cheap when already watching.
    void Rearm();

  private:
    void Watch();
    // Writes to the thread's own descriptor, which its wait also watches.
    void Nudge();

    int socket_;
    int nudge_;
    std::function<void()> wake_;
    std::atomic<bool> armed_{true};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
