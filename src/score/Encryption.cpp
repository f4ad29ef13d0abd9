// The codec's alphabet, base-64 text, number/byte conversions and bit flags.
#include "score/Encryption.h"

#include <chrono>
#include <numeric>

#include "base/G_Basic.h"

namespace {

constexpr size_t kAlphabetSize = 64;

// Reports a bit index outside the flag buffer in a message box; the flag functions then leave the
// buffer unchanged, and the getters answer false.
void IndexOverflow(int32_t index) {
    G_Basic::MsgBox("Debug:Index Overflow " + std::to_string(index), "Encryption");
}

// The standard alphabet read in the order of a permutation of its positions.
std::string Permuted(const std::array<int, kAlphabetSize>& order) {
    std::string text;
    // Character i of the result is the standard alphabet's character at position order[i].
    for (int position : order)
        text += Encryption::kStandardAlphabet[position];
    return text;
}

// A deterministic generator of fractions in [0, 1) for the seeded alphabet: the minimal
// standard multiplicative generator modulo 2^31 - 1.
class SeededFractions {
  public:
    // Seeds below 1 start from 1. A seed of 2147483647 reduces to 0, which would keep every later
    // state at 0, so it is also moved to 1.
    explicit SeededFractions(int32_t seed) : state_(seed < 1 ? 1 : seed % kModulus) {
        if (state_ == 0) state_ = 1;
    }
    double Next() {
        // The product stays below 2^31 times 16807, well inside int64_t. Each fraction lies
        // strictly between 0 and 1 because the state never reaches 0 or the modulus.
        state_ = state_ * 16807 % kModulus;
        return static_cast<double>(state_) / kModulus;
    }

  private:
    static constexpr int64_t kModulus = 2147483647;
    int64_t state_;
};

} // namespace

// Seeds the shuffle generator from the clock, so CreateBASE64 differs between runs. Until a real
// alphabet is set, the alphabet is 64 spaces.
Encryption::Encryption()
    : random_(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
    SetBASE64String("");
}

// Keeps the first 64 characters, padding a shorter string with spaces, and builds the reverse
// table. Characters absent from the alphabet decode to 0.
void Encryption::SetBASE64String(const std::string& BASE64String) {
    alphabet_ = BASE64String.substr(0, kAlphabetSize);
    alphabet_.resize(kAlphabetSize, ' ');
    values_.fill(0);
    // Backwards, so that the first occurrence of a repeated character wins.
    for (size_t p = kAlphabetSize; p-- > 0;)
        values_[static_cast<uint8_t>(alphabet_[p])] = static_cast<uint8_t>(p);
}

// Rotates the 64-character alphabet left: with shift 1, the first character moves to the end.
// Shifts outside 1..63 leave the string as it is, not even padded.
void Encryption::CycledBASE64String(std::string& BASE64String, int32_t shift_num) {
    if (shift_num < 1 || shift_num > 63) return;
    std::string text = BASE64String.substr(0, kAlphabetSize);
    text.resize(kAlphabetSize, ' ');
    BASE64String = text.substr(shift_num) + text.substr(0, shift_num);
}

// Each position is swapped with one drawn from 0..63; the fraction stays below 1, so the index
// never reaches 64. The result is always a rearrangement of the standard alphabet.
std::string Encryption::CreateBASE64() {
    std::array<int, kAlphabetSize> order;
    std::iota(order.begin(), order.end(), 0);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (size_t i = 0; i < kAlphabetSize; ++i)
        std::swap(order[i], order[static_cast<size_t>(fraction(random_) * 64)]);
    return Permuted(order);
}

// The same shuffle driven by SeededFractions, so one seed always yields the same alphabet.
std::string Encryption::CreateBASE64BySeed(int32_t seed) {
    std::array<int, kAlphabetSize> order;
    std::iota(order.begin(), order.end(), 0);
    SeededFractions fractions(seed);
    for (size_t j = 0; j < kAlphabetSize; ++j)
        std::swap(order[j], order[static_cast<size_t>(fractions.Next() * 64)]);
    return Permuted(order);
}

// Only the low six bits of each value pick a character, which lets BytesToBASE64 pass its shifted
// group unmasked.
void Encryption::Byte64ToBASE64(const std::vector<uint8_t>& keys, std::string& Base64Str) const {
    std::string text;
    text.reserve(keys.size());
    for (uint8_t key : keys)
        text += alphabet_[key & 63];
    Base64Str = std::move(text);
}

// One value per character, with no grouping: the inverse of Byte64ToBASE64 for characters that are
// in the alphabet.
void Encryption::BASE64ToByte64(std::vector<uint8_t>& keys, const std::string& Base64Str) const {
    std::vector<uint8_t> values;
    values.reserve(Base64Str.size());
    for (char c : Base64Str)
        values.push_back(values_[static_cast<uint8_t>(c)]);
    keys = std::move(values);
}

void Encryption::BytesToBASE64(const std::vector<uint8_t>& keys, std::string& Base64Str) const {
    // Characters kept from the final group, indexed by input length mod 3: a full group gives 4,
    // one byte gives 2 and two bytes give 3. No padding characters are written; for example, 5
    // bytes give 4 + 3 = 7 characters.
    static constexpr size_t kCharsOfLastGroup[3] = {4, 2, 3};
    std::string text;
    text.reserve((keys.size() + 2) / 3 * 4);
    for (size_t g = 0; g < keys.size(); g += 3) {
        G_Basic::DoEvents();
        uint32_t group = 0;
        for (size_t b = 0; b < 3; ++b)
            group = group << 8 | (g + b < keys.size() ? keys[g + b] : 0);
        const std::vector<uint8_t> sixes{static_cast<uint8_t>(group >> 18), static_cast<uint8_t>(group >> 12),
                                         static_cast<uint8_t>(group >> 6), static_cast<uint8_t>(group)};
        std::string chars;
        Byte64ToBASE64(sixes, chars);
        const bool last = g + 3 >= keys.size();
        text += chars.substr(0, last ? kCharsOfLastGroup[keys.size() % 3] : 4);
    }
    Base64Str = std::move(text);
}

bool Encryption::BASE64ToBytes(std::vector<uint8_t>& keys, const std::string& Base64Str) const {
    // Bytes taken from the final group, indexed by length mod 4, the inverse of the table above.
    // For example, 7 characters end in a 3-character group and give 3 + 2 = 5 bytes.
    static constexpr size_t kBytesOfLastGroup[4] = {3, 0, 1, 2};
    if (Base64Str.empty()) return false;
    // BytesToBASE64 never leaves a single character over. Text of that length is passed over and
    // reports true, unlike empty text, which reports false.
    if (Base64Str.size() % 4 == 1) return true; // nothing to decode; keys stay as they are
    std::vector<uint8_t> bytes;
    bytes.reserve(Base64Str.size() / 4 * 3 + 2);
    for (size_t g = 0; g < Base64Str.size(); g += 4) {
        G_Basic::DoEvents();
        std::vector<uint8_t> sixes;
        BASE64ToByte64(sixes, Base64Str.substr(g, 4));
        // A short final group is zero-filled so that the shifts always read four values.
        sixes.resize(4, 0);
        const uint32_t group = sixes[0] << 18 | sixes[1] << 12 | sixes[2] << 6 | sixes[3];
        const bool last = g + 4 >= Base64Str.size();
        const size_t count = last ? kBytesOfLastGroup[Base64Str.size() % 4] : 3;
        for (size_t b = 0; b < count; ++b)
            bytes.push_back(static_cast<uint8_t>(group >> (16 - 8 * b)));
    }
    keys = std::move(bytes);
    return true;
}

// Each value becomes four big-endian bytes, so n values give 4n bytes. Empty input reports false
// and leaves ByteAry untouched.
bool Encryption::LongsToBytes(const std::vector<int32_t>& LongAry, std::vector<uint8_t>& ByteAry) {
    if (LongAry.empty()) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(LongAry.size() * 4);
    for (int32_t value : LongAry) {
        std::array<uint8_t, 4> four;
        LongToByte4(four, value);
        bytes.insert(bytes.end(), four.begin(), four.end());
    }
    ByteAry = std::move(bytes);
    return true;
}

// Only a length that is a whole multiple of four is converted. Empty input reports false.
bool Encryption::BytesToLongs(std::vector<int32_t>& LongAry, const std::vector<uint8_t>& ByteAry) {
    if (ByteAry.empty()) return false;
    if (ByteAry.size() % 4 != 0) return true; // no whole values; LongAry stays as it is
    std::vector<int32_t> values(ByteAry.size() / 4);
    for (size_t i = 0; i < values.size(); ++i)
        Byte4ToLong({ByteAry[4 * i], ByteAry[4 * i + 1], ByteAry[4 * i + 2], ByteAry[4 * i + 3]}, values[i]);
    LongAry = std::move(values);
    return true;
}

// Most significant byte first: 0x01020304 gives {1, 2, 3, 4}. Going through uint32_t lets negative
// values round-trip through Byte4ToLong.
void Encryption::LongToByte4(std::array<uint8_t, 4>& bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
}

void Encryption::Byte4ToLong(const std::array<uint8_t, 4>& bytes, int32_t& value) {
    uint32_t bits = 0;
    for (uint8_t b : bytes)
        bits = bits << 8 | b;
    value = static_cast<int32_t>(bits);
}

// Bit Index lives in byte Index / 8 at bit Index % 8, lowest bit first. For example, Index 10 is
// mask 4 of byte 1.
void Encryption::SetFlag(std::vector<uint8_t>& bytes, int32_t Index, bool vals) {
    if (Index < 0 || static_cast<uint64_t>(Index) >= bytes.size() * 8) return IndexOverflow(Index);
    const auto bit = static_cast<uint8_t>(1u << (Index % 8));
    uint8_t& element = bytes[Index / 8];
    element = vals ? element | bit : element & ~bit;
}

bool Encryption::GetFlag(const std::vector<uint8_t>& bytes, int32_t Index) {
    if (Index < 0 || static_cast<uint64_t>(Index) >= bytes.size() * 8) {
        IndexOverflow(Index);
        return false;
    }
    return (bytes[Index / 8] >> (Index % 8) & 1) != 0;
}

// The same scheme with 32 bits per element: Index 33 is mask 2 of element 1. The element is
// handled as uint32_t, so bit 31 is set or cleared without signed shifts.
void Encryption::SetFlagL(std::vector<int32_t>& lb, int32_t Index, bool vals) {
    if (Index < 0 || static_cast<uint64_t>(Index) >= lb.size() * 32) return IndexOverflow(Index);
    const uint32_t bit = 1u << (Index % 32);
    auto element = static_cast<uint32_t>(lb[Index / 32]);
    lb[Index / 32] = static_cast<int32_t>(vals ? element | bit : element & ~bit);
}

bool Encryption::GetFlagL(const std::vector<int32_t>& lb, int32_t Index) {
    if (Index < 0 || static_cast<uint64_t>(Index) >= lb.size() * 32) {
        IndexOverflow(Index);
        return false;
    }
    return (static_cast<uint32_t>(lb[Index / 32]) >> (Index % 32) & 1) != 0;
}
