// The data folder's lock through LockFileEx on a lock file in it.
#include "host/FolderLock.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "host/WindowsText.h"

namespace {

constexpr wchar_t kLockFile[] = L"falkrim.lock";

} // namespace

FolderLock::FolderLock(const std::string& filePath) {
    std::filesystem::path folder = std::filesystem::path(WindowsText::Wide(filePath)).parent_path();
    if (folder.empty()) folder = L".";
    // Shared for reading and writing, so that every copy opens it and only the lock decides.
    HANDLE file = CreateFileW((folder / kLockFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    handle_ = file;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
        OVERLAPPED start{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) return;
        if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= giveUp) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FolderLock::~FolderLock() {
    // Closing the handle releases the lock.
    if (handle_) CloseHandle(handle_);
}
