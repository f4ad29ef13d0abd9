// The sound archive's writer: packs separate wave files into one archive (tool code).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/G_Basic.h"
#include "sound/SoundArchive.h"

// Makes FileCount empty entries, or none for a negative count; SoundRead fills them by index.
void SoundArchive::BufferInitialize(int32_t FileCount) {
    entries_.assign(static_cast<size_t>(std::max(FileCount, 0)), {});
}

void SoundArchive::SoundRead(int32_t Index, const std::string& fPath) {
    std::vector<uint8_t> file;
    int code = 0;
    const bool read = ReadWhole(fPath, file, code);
    // A file that can't be read or is shorter than 16 bytes ends the program after a message. The
    // message carries the reader's code, or ERROR_PAST_END for a short file.
    if (!read || file.size() < 16) {
        if (read) code = ERROR_PAST_END;
        G_Basic::MsgBox("[READER] " + fPath + "\r\n" + std::to_string(code), kCaption);
        std::exit(EXIT_FAILURE);
    }
    std::vector<uint8_t>& entry = entries_.at(static_cast<size_t>(Index));
    // Each entry keeps bytes 4 to 7, then everything from byte 16 on: a 100-byte file gives 4 + 84
    // = 88 bytes.
    entry.assign(file.begin() + 4, file.begin() + 8);
    entry.insert(entry.end(), file.begin() + 16, file.end());
}

void SoundArchive::SoundCompress(const std::string& fPath) const {
    std::error_code ec;
    // Any old file is removed first, and a failure to remove it is ignored.
    std::filesystem::remove(fPath, ec);
    std::ofstream out(fPath, std::ios::binary | std::ios::trunc);
    // Entries are written back to back, then one byte holding their count.
    for (const auto& entry : entries_)
        out.write(reinterpret_cast<const char*>(entry.data()), static_cast<std::streamsize>(entry.size()));
    out.put(static_cast<char>(static_cast<uint8_t>(entries_.size())));
}
