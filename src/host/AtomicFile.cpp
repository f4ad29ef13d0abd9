// Whole-file replacement through a temporary file and a rename.
#include "host/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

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
    // A temporary left by a killed save is simply written over; one that is no regular file is
    // refused without waiting (a FIFO with no reader fails at once instead of blocking).
    const std::string temp = final + ".tmp";
    const int fd =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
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
    return result;
}
