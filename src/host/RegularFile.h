// Reading outside files that must be ordinary files of a bounded size, without ever blocking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Every file the game reads from the program folder or from a path in the settings goes through
// here. A FIFO, a device, a directory or a socket is refused before a byte is read (a FIFO is
// opened without waiting for a writer), and a file larger than the caller's limit is refused
// from its size alone, so a hostile path can neither hold the game nor fill its memory.
class RegularFile {
  public:
    // Why a read failed: the system error (ENOENT, EACCES, ...), EISDIR for a directory, ENODEV
    // for any other file that is not regular, EFBIG for a file over the limit.
    using Error = int;

    // The whole file, or nothing with the reason; a file over maxBytes is refused unread.
    static std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path, size_t maxBytes,
                                                         Error& error);
    // The first head and the last tail bytes of a file of at most maxBytes (all of it when it is
    // shorter than both), or nothing with the reason; the middle is never read.
    struct Ends {
        std::vector<uint8_t> head, tail;
        uintmax_t size = 0;
    };
    static std::optional<Ends> ReadEnds(const std::string& path, size_t head, size_t tail, size_t maxBytes,
                                        Error& error);
    // The size of a regular file, or nothing with the reason (never opens the file).
    static std::optional<uintmax_t> Size(const std::string& path, Error& error);
};
