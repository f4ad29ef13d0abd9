// A read-only view of a whole regular file, mapped into memory rather than read.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "host/RegularFile.h"

// Only the pages a reader touches are brought in, so a large file that turns out to be no picture
// costs what its header takes, not its size. Opens like RegularFile: never blocks on a FIFO, never
// opens a device, refuses a file over the caller's limit. A file that shrinks while mapped faults
// on its vanished pages, so it is only for files that the game's own folders hold or the player
// names, which nothing else rewrites in place.
class MappedFile {
  public:
    // Maps the file; empty (Bytes() has no bytes) with the reason in error when it cannot.
    MappedFile(const std::string& path, size_t maxBytes, RegularFile::Error& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const unsigned char> Bytes() const { return {data_, size_}; }

  private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};
