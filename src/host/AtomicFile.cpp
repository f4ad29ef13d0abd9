// Whole-file replacement through a temporary file and a rename.
#include "host/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

// The whole content to the descriptor and onto the disk.
bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0;
}

} // namespace

bool AtomicFile::Write(const std::string& path, const std::string& content) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    const std::string final = ec ? path : target.string();
    // Only a regular file is replaced: a directory, a FIFO or a device under the file's name
    // (or at the end of its link) is no file of ours to write over.
    const auto status = std::filesystem::status(final, ec);
    if (status.type() != std::filesystem::file_type::not_found && !std::filesystem::is_regular_file(status))
        return false;
    // A temporary left by a killed save is simply written over; one that is no regular file is
    // refused without waiting (a FIFO with no reader fails at once instead of blocking).
    const std::string temp = final + ".tmp";
    const int fd =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool ok = regular && WriteAll(fd, content);
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), final.c_str()) == 0;
    if (!ok && regular) std::remove(temp.c_str());
    return ok;
}
