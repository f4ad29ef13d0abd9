// The self-pipe behind the signal handlers and the thread that watches it.
#include "host/SignalWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Written by the destructor: the watching thread ends.
constexpr char kStop = 0;

// The write end of the pipe, for the handler, which may use nothing but async-signal-safe calls.
volatile sig_atomic_t gWriteEnd = -1;

void OnSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    if (write(gWriteEnd, &byte, 1) < 0) {
        // A full pipe already holds a request; nothing to add.
    }
    errno = saved;
}

void Install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
}

// The parent's id from /proc/PID/stat; the name before it may hold spaces and brackets.
pid_t ParentOf(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const size_t end = line.rfind(')');
    if (end == std::string::npos || end + 4 >= line.size()) return -1;
    return static_cast<pid_t>(std::atoi(line.c_str() + end + 4));
}

} // namespace

SignalWatch::SignalWatch(std::function<void()> wake) : wake_(std::move(wake)) {
    if (pipe2(pipe_, O_CLOEXEC) != 0) return;
    gWriteEnd = pipe_[1];
    thread_ = std::thread([this] { Watch(); });
    Install(OnSignal);
}

SignalWatch::~SignalWatch() {
    Install(SIG_DFL);
    if (thread_.joinable()) {
        const char stop = kStop;
        while (write(pipe_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    gWriteEnd = -1;
    for (int end : pipe_)
        if (end >= 0) close(end);
}

void SignalWatch::Request() {
    OnSignal(SIGTERM);
}

void SignalWatch::Watch() {
    for (;;) {
        char byte = kStop;
        const ssize_t got = read(pipe_[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == kStop) return;
        caught_ = true;
        wake_();
        EndBox();
    }
}

// The box's caller marks it shown before it looks at Caught(), so either it never shows the box
// or this sees the mark; the child may not exist yet, hence the loop.
void SignalWatch::EndBox() {
    namespace fs = std::filesystem;
    const pid_t self = getpid();
    while (boxShown_) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            if (ParentOf(entry.path() / "stat") == self) kill(static_cast<pid_t>(std::stoi(name)), SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
