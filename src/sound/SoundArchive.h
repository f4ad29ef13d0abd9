// The sound archive: wave sounds stored without their constant header bytes, and a count byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Each record is a wave file's RIFF size (4 bytes, little-endian) followed by the file from
// byte 16 on; the last byte of the archive counts the sounds. The reader rebuilds each sound as a
// complete wave image; the writer packs separate wave files. Failures show a message box.
class SoundArchive {
  public:
    SoundArchive();

    // Reader: loads an archive; the number of sounds read, or -1 after a failure.
    int32_t SoundDeCompress(const std::string& fPath);
    // The same on bytes already read; fPath only names the file in the message.
    int32_t SoundDeCompress(const std::vector<uint8_t>& file, const std::string& fPath);
    // A copy of the image of sound Index; std::out_of_range outside the table.
    void GetBinaryData(int32_t Index, std::vector<uint8_t>& fBuf) const;

    // Writer, for the tools only (tools/lib/SoundArchive_write.cpp, not in the game): the table
    // gets FileCount empty entries, each is filled from a wave file, and the table is written
    // out. A wave file that cannot be read ends the program after its message.
    void BufferInitialize(int32_t FileCount);
    void SoundRead(int32_t Index, const std::string& fPath);
    void SoundCompress(const std::string& fPath) const;

    // Codes shown after a failed read that no system error explains (0 is an empty file).
    static constexpr int ERROR_EMPTY = 0;
    static constexpr int ERROR_BAD_SIZE = 5;  // a size field below 8 or of 2^31 and more
    static constexpr int ERROR_TOO_MANY = 9;  // more records than the count byte
    static constexpr int ERROR_PAST_END = 62; // a record runs past the end of the file

  private:
    static constexpr const char* kCaption = "falKRIM";

    // The whole file, or the error code that stopped the read (0 for an empty file).
    static bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, int& code);
    void DeCompressFailed(const std::string& fPath, int code);

    std::vector<std::vector<uint8_t>> entries_;
    std::array<uint8_t, 16> header_;
};
