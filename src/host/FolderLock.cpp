// The data folder's advisory lock through flock.
#include "host/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

FolderLock::FolderLock(const std::string& filePath) {
    std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    // A bare file name has an empty parent path, so "." stands for the current folder.
    if (folder.empty()) folder = ".";
    // The folder is opened only to get a descriptor for flock; if it cannot be opened, fd_ stays
    // -1 and the save goes on unlocked.
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
        // The lock is non-blocking so the wait can be bounded: EWOULDBLOCK or EINTR retries every
        // 2 ms until kPatienceMs has passed, while any other error gives up at once.
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FolderLock::~FolderLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) close(fd_);
}
