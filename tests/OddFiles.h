// Paths that name no ordinary file, for tests of every loader: each kind, made on demand.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Puts one odd thing at a path. A reader that would block on the FIFO is let go after ten
// seconds by a writer that opens it, so a faulty loader fails its test by taking too long
// instead of hanging the test program.
class OddFile {
  public:
    enum class Kind { Directory, Fifo, DevZero, DevUrandom, DanglingLink, Huge };
    static std::vector<Kind> AllKinds() {
        return {Kind::Directory, Kind::Fifo, Kind::DevZero, Kind::DevUrandom, Kind::DanglingLink, Kind::Huge};
    }
    static const char* Name(Kind kind) {
        static const char* names[] = {"directory",         "FIFO",
                                      "link to /dev/zero", "link to /dev/urandom",
                                      "dangling link",     "sparse file of 4 GiB"};
        return names[static_cast<int>(kind)];
    }

    OddFile(const std::filesystem::path& path, Kind kind) : path_(path) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::remove_all(path, ec);
        switch (kind) {
        case Kind::Directory:
            fs::create_directory(path);
            break;
        case Kind::Fifo:
            mkfifo(path.c_str(), 0666);
            releaser_ = std::thread([p = path.string(), this] {
                for (int i = 0; i < 1000 && !done_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (done_) return;
                const int fd = open(p.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            });
            break;
        case Kind::DevZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Kind::DevUrandom:
            fs::create_symlink("/dev/urandom", path);
            break;
        case Kind::DanglingLink:
            fs::create_symlink(path.string() + ".nowhere", path);
            break;
        case Kind::Huge:
            MakeSparse(path);
            break;
        }
    }
    ~OddFile() {
        done_ = true;
        if (releaser_.joinable()) releaser_.join();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    OddFile(const OddFile&) = delete;
    OddFile& operator=(const OddFile&) = delete;

  private:
    // Far larger than any file of the game, yet it takes no disk space.
    static void MakeSparse(const std::filesystem::path& path) {
        { std::ofstream create(path); }
        std::filesystem::resize_file(path, uintmax_t{4} << 30);
    }

    std::filesystem::path path_;
    std::thread releaser_;
    std::atomic<bool> done_ = false;
};

// Milliseconds taken by a call.
template <typename F> long long MillisecondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}
