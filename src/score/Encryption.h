// The record file's codec: numbers to bytes, a byte packer, and base-64 text over a chosen alphabet.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Three layers used in turn to save (LongsToBytes, Compress, BytesToBASE64) and in reverse to
// load. The alphabet set by the caller also scrambles the text. Operations returning bool report
// an error with false and then leave their output as it was; the no-op cases (a text of length
// 4n + 1, a byte count that is no multiple of 4) also leave it, but are not errors.
// The long loops let the window process its events, as every long wait of the game does.
class Encryption {
  public:
    Encryption();

    // Alphabet: the first 64 characters, a shorter text filled up with blanks.
    void SetBASE64String(const std::string& BASE64String);
    // Turns a 64-character text left by shift_num (1 to 63); other shifts change nothing.
    static void CycledBASE64String(std::string& BASE64String, int32_t shift_num);
    // Permutations of the standard alphabet (A-Z a-z 0-9 + *): random, or fixed by a seed.
    std::string CreateBASE64();
    std::string CreateBASE64BySeed(int32_t seed);

    // Six-bit values and alphabet characters, one for one; unknown characters read as 0.
    void Byte64ToBASE64(const std::vector<uint8_t>& keys, std::string& Base64Str) const;
    void BASE64ToByte64(std::vector<uint8_t>& keys, const std::string& Base64Str) const;
    // Bytes and base-64 text without fill characters; empty text is an error.
    void BytesToBASE64(const std::vector<uint8_t>& keys, std::string& Base64Str) const;
    [[nodiscard]] bool BASE64ToBytes(std::vector<uint8_t>& keys, const std::string& Base64Str) const;

    // 32-bit values as four big-endian bytes each; an empty input is an error.
    [[nodiscard]] static bool LongsToBytes(const std::vector<int32_t>& LongAry,
                                           std::vector<uint8_t>& ByteAry);
    [[nodiscard]] static bool BytesToLongs(std::vector<int32_t>& LongAry,
                                           const std::vector<uint8_t>& ByteAry);
    static void LongToByte4(std::array<uint8_t, 4>& bytes, int32_t value);
    static void Byte4ToLong(const std::array<uint8_t, 4>& bytes, int32_t& value);

    // Bit Index of a byte array (8 a byte) or of a 32-bit array (32 an element); an Index past
    // the array shows a debug box and changes nothing.
    static void SetFlag(std::vector<uint8_t>& bytes, int32_t Index, bool vals);
    static bool GetFlag(const std::vector<uint8_t>& bytes, int32_t Index);
    static void SetFlagL(std::vector<int32_t>& lb, int32_t Index, bool vals);
    static bool GetFlagL(const std::vector<int32_t>& lb, int32_t Index);

    // The packer. Unpacking writes into a work area of 3 * bufferSize + 1 bytes and fails when
    // the stream would go past it or ends inside a unit.
    [[nodiscard]] static bool Compress(const std::vector<uint8_t>& baseBytes,
                                       std::vector<uint8_t>& compBytes);
    [[nodiscard]] static bool DeCompress(std::vector<uint8_t>& baseBytes,
                                         const std::vector<uint8_t>& compBytes, int32_t bufferSize);

    static constexpr const char* kStandardAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*";

  private:
    std::string alphabet_;
    std::array<uint8_t, 256> values_{}; // character -> six-bit value, 0 for unknown ones
    std::mt19937 random_;
};
