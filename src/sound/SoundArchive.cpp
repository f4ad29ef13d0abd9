// Reading the sound archive (the writer is tool code: tools/lib/SoundArchive_write.cpp).
#include "sound/SoundArchive.h"

#include <algorithm>
#include <stdexcept>

#include "base/G_Basic.h"
#include "host/RegularFile.h"

namespace {

// Far above any set of game sounds; a larger file is refused rather than read into memory.
constexpr size_t kMaxArchive = 64u << 20;

// Least significant byte first: the bytes 0x10 0x00 0x00 0x00 read as 16.
uint32_t ReadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

bool SoundArchive::ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, int& code) {
    auto read = RegularFile::ReadWhole(path, kMaxArchive, code);
    if (!read) return false;
    if (read->empty()) {
        // An empty file fails here, before any parse, with ERROR_EMPTY; any other refusal keeps
        // the code that RegularFile set.
        code = ERROR_EMPTY;
        return false;
    }
    bytes = std::move(*read);
    return true;
}

SoundArchive::SoundArchive()
    : header_{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '} {}

void SoundArchive::DeCompressFailed(const std::string& fPath, int code) {
    // Clearing on any failure makes GetBinaryData throw for every index afterwards, rather than
    // hand out part of an archive.
    entries_.clear();
    G_Basic::MsgBox("[DeCompress] " + fPath + "\r\n" + std::to_string(code), kCaption);
}

int32_t SoundArchive::SoundDeCompress(const std::string& fPath) {
    std::vector<uint8_t> file;
    int code = 0;
    if (!ReadWhole(fPath, file, code)) {
        DeCompressFailed(fPath, code);
        return -1;
    }
    return SoundDeCompress(file, fPath);
}

int32_t SoundArchive::SoundDeCompress(const std::vector<uint8_t>& file, const std::string& fPath) {
    if (file.empty()) {
        DeCompressFailed(fPath, ERROR_EMPTY);
        return -1;
    }
    const size_t end = file.size() - 1; // the count byte is no record data
    // The count byte sizes the table before any record is read; the records lie in bytes 0 to end
    // - 1.
    entries_.assign(file[end], {});
    size_t c = 0;
    size_t i = 0;
    while (c < end) {
        G_Basic::DoEvents();
        // Fewer than four bytes left cannot hold a size field.
        if (end - c < 4) {
            DeCompressFailed(fPath, ERROR_PAST_END);
            return -1;
        }
        const uint32_t size = ReadLE32(&file[c]);
        if (size < 8 || size >= 0x80000000u) {
            DeCompressFailed(fPath, ERROR_BAD_SIZE);
            return -1;
        }
        if (i >= entries_.size()) {
            DeCompressFailed(fPath, ERROR_TOO_MANY);
            return -1;
        }
        // The size counts the wave file from byte 8 on, so the file from byte 16 on is size - 8
        // bytes: a size of 44 stores 36 bytes and rebuilds a 52-byte image.
        const size_t stored = size - 8;
        // This form cannot underflow, since end - c is at least 4 here.
        if (stored > end - c - 4) {
            DeCompressFailed(fPath, ERROR_PAST_END);
            return -1;
        }
        std::vector<uint8_t>& image = entries_[i];
        image.assign(header_.begin(), header_.end());
        // The stored size goes back into bytes 4 to 7, restoring the RIFF size field.
        std::copy(&file[c], &file[c] + 4, image.begin() + 4);
        image.insert(image.end(), file.begin() + static_cast<std::ptrdiff_t>(c + 4),
                     file.begin() + static_cast<std::ptrdiff_t>(c + 4 + stored));
        c += 4 + stored;
        ++i;
    }
    // The count of records actually found, which may be below the count byte; the remaining
    // entries stay empty.
    return static_cast<int32_t>(i);
}

void SoundArchive::GetBinaryData(int32_t Index, std::vector<uint8_t>& fBuf) const {
    if (Index < 0 || static_cast<size_t>(Index) >= entries_.size())
        throw std::out_of_range("sound index " + std::to_string(Index) + " is outside the archive");
    fBuf = entries_[static_cast<size_t>(Index)];
}
