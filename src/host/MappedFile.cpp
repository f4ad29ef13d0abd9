// Read-only mappings of regular files.
#include "host/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

MappedFile::MappedFile(const std::string& path, size_t maxBytes, RegularFile::Error& error) {
    // Size checks the path and sets error when it fails; the opened descriptor is checked again
    // with fstat, so the checks apply to the file actually mapped.
    const auto size = RegularFile::Size(path, error);
    if (!size) return;
    // O_NONBLOCK keeps open from waiting on a FIFO, and O_NOCTTY keeps a terminal from becoming
    // the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = ENODEV;
    } else if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
        error = EFBIG;
    } else if (st.st_size == 0) {
        // An empty file is not mapped, since mmap refuses a length of zero; error 0 with no bytes
        // means empty, not failed.
        error = 0;
    } else {
        void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            error = errno;
        } else {
            data_ = static_cast<const unsigned char*>(map);
            size_ = static_cast<size_t>(st.st_size);
        }
    }
    // A mapping outlives its descriptor, so the descriptor is closed on every path.
    close(fd);
}

MappedFile::~MappedFile() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
}
