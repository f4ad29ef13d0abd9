// Non-blocking, size-checked reads of regular files.
#include "host/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

RegularFile::Error NotRegular(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

} // namespace

std::optional<uintmax_t> RegularFile::Size(const std::string& path, Error& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegular(st);
        return std::nullopt;
    }
    return static_cast<uintmax_t>(st.st_size);
}

namespace {

// Opens a regular file of at most maxBytes: looked at before opening, so that no device is ever
// opened; checked again on the open descriptor, in case the path was swapped in between.
std::optional<uintmax_t> OpenRegular(const std::string& path, size_t maxBytes, Descriptor& file,
                                     RegularFile::Error& error) {
    if (!RegularFile::Size(path, error)) return std::nullopt;
    file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegular(st);
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
        error = EFBIG;
        return std::nullopt;
    }
    return static_cast<uintmax_t>(st.st_size);
}

// Reads the bytes at offset, as many as the file has of them.
bool ReadAt(int fd, uintmax_t offset, std::vector<uint8_t>& bytes, RegularFile::Error& error) {
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
}

} // namespace

std::optional<RegularFile::Ends> RegularFile::ReadEnds(const std::string& path, size_t head, size_t tail,
                                                       size_t maxBytes, Error& error) {
    Descriptor file{-1};
    const std::optional<uintmax_t> size = OpenRegular(path, maxBytes, file, error);
    if (!size) return std::nullopt;
    Ends ends;
    ends.size = *size;
    ends.head.resize(static_cast<size_t>(std::min<uintmax_t>(head, *size)));
    ends.tail.resize(static_cast<size_t>(std::min<uintmax_t>(tail, *size)));
    if (!ReadAt(file.fd, 0, ends.head, error) || !ReadAt(file.fd, *size - ends.tail.size(), ends.tail, error))
        return std::nullopt;
    return ends;
}

std::optional<std::vector<uint8_t>> RegularFile::ReadWhole(const std::string& path, size_t maxBytes,
                                                           Error& error) {
    Descriptor file{-1};
    const std::optional<uintmax_t> opened = OpenRegular(path, maxBytes, file, error);
    if (!opened) return std::nullopt;
    const uintmax_t size = *opened;
    // Reads to the end, or one byte past the limit to notice a file that grew meanwhile; the one
    // spare byte lets a file of the size it had be read without growing the buffer.
    const size_t want = maxBytes + 1;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uintmax_t>(size + 1, want)));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= want) break;
            bytes.resize(std::min(want, got + 4096));
        }
        const ssize_t n = read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (got > maxBytes) {
        error = EFBIG;
        return std::nullopt;
    }
    return bytes;
}
