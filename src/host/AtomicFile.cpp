// Whole-file replacement through a temporary file and a rename.
#include "host/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTempSuffix = ".tmp";
// Names looked at for stale temporaries per save.
constexpr int kMostLooked = 4096;

// The whole content to the descriptor and onto the disk.
bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0;
}

// The file a write lands on: the end of the name's chain of links, a relative link taken from
// the folder it stands in; a link that leads nowhere is itself replaced. Only the last part of
// the name matters, as the temporary goes beside it. Followed by hand rather than canonicalised by
// std::filesystem: that code keeps stat results on a stack it unwinds without frame pointers, so under
// AddressSanitizer every new inode of the file recorded a new allocation stack for good (about 55 bytes a
// save, without end).
std::string Target(std::string path) {
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || stat(path.c_str(), &st) != 0)
            return path;
        std::array<char, PATH_MAX> link{};
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) == link.size()) return path;
        const std::string_view to(link.data(), static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        path = to.front() == '/' || slash == std::string::npos ? std::string(to)
                                                               : path.substr(0, slash + 1) + std::string(to);
    }
    return path;
}

// A temporary of its own for each save, so that two copies of the game saving at once never write
// into each other's: the process and a count within it.
std::string TemporaryFor(const std::string& final) {
    static std::atomic<uint32_t> count{0};
    return final + "." + std::to_string(getpid()) + "-" + std::to_string(count++) + std::string(kTempSuffix);
}

} // namespace

void AtomicFile::ClearStale(const std::string& folder, const std::string& stem) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    for (int looked = 0; looked < kMostLooked; ++looked) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        const std::string_view name(entry->d_name);
        if (!name.starts_with(stem) || !name.ends_with(kTempSuffix)) continue;
        // The temporary's own part follows the last dot before the suffix: process-count.
        const std::string_view base = name.substr(0, name.size() - kTempSuffix.size());
        const size_t dot = base.rfind('.');
        if (dot == std::string_view::npos || dot + 1 < stem.size()) continue;
        const std::string_view mark = base.substr(dot + 1);
        const size_t dash = mark.find('-');
        if (dash == std::string_view::npos || dash == 0 ||
            mark.find_first_not_of("0123456789-") != std::string_view::npos)
            continue;
        const long pid = std::strtol(std::string(mark.substr(0, dash)).c_str(), nullptr, 10);
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + "/" + std::string(name);
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

namespace {

AtomicFile::Result ReplaceableTarget(const std::string& final, struct stat& st) {
    if (stat(final.c_str(), &st) != 0) return {errno == ENOENT ? 0 : errno};
    // Only a regular file is replaced: a directory, a FIFO or a device under the file's name
    // (or at the end of its link) is no file of ours to write over.
    if (S_ISDIR(st.st_mode)) return {EISDIR};
    if (!S_ISREG(st.st_mode)) return {ENODEV};
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return {EACCES};
    if (access(final.c_str(), W_OK) != 0) return {errno};
    return {};
}

} // namespace

std::string AtomicFile::Result::Reason() const {
    return std::strerror(error);
}

AtomicFile::Result AtomicFile::Replaceable(const std::string& path) {
    struct stat st {};
    return ReplaceableTarget(Target(path), st);
}

AtomicFile::Result AtomicFile::Write(const std::string& path, const std::string& content) {
    const std::string final = Target(path);
    struct stat old {};
    if (const Result refused = ReplaceableTarget(final, old); !refused) return refused;
    const bool existed = old.st_mode != 0;
    // A name taken by anything (a FIFO, a link) is refused without waiting rather than written into.
    const std::string temp = TemporaryFor(final);
    const int fd =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return {errno};
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    Result result{regular ? 0 : ENODEV};
    const auto failed = [&result] {
        if (result) result.error = errno != 0 ? errno : EIO;
    };
    if (result && existed && fchmod(fd, old.st_mode & 07777) != 0) failed();
    if (result && !WriteAll(fd, content)) failed();
    if (close(fd) != 0) failed();
    if (result && std::rename(temp.c_str(), final.c_str()) != 0) failed();
    if (!result && regular) std::remove(temp.c_str());
    if (result) {
        const size_t slash = final.rfind('/');
        ClearStale(slash == std::string::npos ? "." : final.substr(0, slash),
                   final.substr(slash == std::string::npos ? 0 : slash + 1) + ".");
    }
    return result;
}
