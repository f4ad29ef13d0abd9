// The codec: base-64 text, number/byte conversions, the packer and the unused helpers.
#include "score/Encryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

using Bytes = std::vector<uint8_t>;

// SetUp installs the standard alphabet, so every test starts from it. The members are built in the
// same order as in the map tests.
class EncryptionTest : public ::testing::Test {
  protected:
    void SetUp() override { codec.SetBASE64String(Encryption::kStandardAlphabet); }
    TempFolder folder;
    VirtualHost host{folder.Path()};
    G_Basic::HostScope hostScope{host};
    Encryption codec;
};

Bytes Of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// True only for a 64-character text holding exactly the standard characters in some order.
bool IsPermutationOfStandard(const std::string& text) {
    return text.size() == 64 && std::is_permutation(text.begin(), text.end(), Encryption::kStandardAlphabet);
}

TEST_F(EncryptionTest, Base64OfKnownTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI"}, {"a", "YQ"}, {"", ""}, {"abcd", "YWJjZA"}};
    // Encoding writes no padding ("ab" gives 3 characters) and replaces the old text. Empty text
    // is not decoded back because decoding it fails.
    for (const auto& [plain, encoded] : cases) {
        std::string text = "old";
        codec.BytesToBASE64(Of(plain), text);
        EXPECT_EQ(text, encoded) << plain;
        if (encoded.empty()) continue;
        Bytes back;
        ASSERT_TRUE(codec.BASE64ToBytes(back, encoded));
        EXPECT_EQ(back, Of(plain));
    }
}

TEST_F(EncryptionTest, Base64RoundTripsEveryShortLengthWithAnyAlphabet) {
    std::mt19937 rng(7);
    // A seeded alphabet shows that round trips do not depend on the standard one.
    codec.SetBASE64String(codec.CreateBASE64BySeed(99));
    for (size_t n = 1; n <= 10; ++n) {
        Bytes bytes(n);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(rng());
        std::string text;
        codec.BytesToBASE64(bytes, text);
        // Each full group of 3 bytes gives 4 characters, and a remainder of k bytes gives k + 1.
        // So 1 byte gives 2, 4 bytes give 6, and 10 bytes give 14.
        EXPECT_EQ(text.size(), n / 3 * 4 + (n % 3 == 0 ? 0 : n % 3 + 1));
        Bytes back;
        ASSERT_TRUE(codec.BASE64ToBytes(back, text));
        EXPECT_EQ(back, bytes) << n;
    }
}

TEST_F(EncryptionTest, Base64DecodingLeavesKeysOnEmptyOrFourPlusOneText) {
    Bytes keys{9, 8, 7};
    EXPECT_FALSE(codec.BASE64ToBytes(keys, "")) << "empty text is an error";
    EXPECT_EQ(keys, (Bytes{9, 8, 7}));
    // Five characters are accepted yet leave the output as it was.
    EXPECT_TRUE(codec.BASE64ToBytes(keys, "YWJjZ"));
    EXPECT_EQ(keys, (Bytes{9, 8, 7}));
}

TEST_F(EncryptionTest, UnknownCharactersDecodeAsZeroBits) {
    Bytes withUnknown, withZero;
    // '#' and '/' decode to the same bits as 'A' here.
    ASSERT_TRUE(codec.BASE64ToBytes(withUnknown, "Y#J/"));
    ASSERT_TRUE(codec.BASE64ToBytes(withZero, "YAJA"));
    EXPECT_EQ(withUnknown, withZero);
}

TEST_F(EncryptionTest, AlphabetIsFilledWithBlanksAndFirstOccurrenceWins) {
    // The short alphabet is padded with blanks. Encoding 65 gives 'B', the same as 1. Decoding
    // takes the first match, so 'A' reads 0 rather than 2, the first blank reads 3, and 'z' reads
    // 0.
    codec.SetBASE64String("ABA");
    std::string text;
    codec.Byte64ToBASE64({0, 1, 2, 3, 65}, text);
    EXPECT_EQ(text, "ABA B");
    Bytes values;
    codec.BASE64ToByte64(values, "AB z");
    EXPECT_EQ(values, (Bytes{0, 1, 3, 0}));
}

TEST_F(EncryptionTest, LongsAreBigEndianTwosComplement) {
    Bytes bytes;
    // -1 gives four 0xFF bytes, 258 gives 00 00 01 02, and INT32_MIN gives 80 00 00 00.
    ASSERT_TRUE(Encryption::LongsToBytes({-1, 258, INT32_MIN}, bytes));
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 2, 0x80, 0, 0, 0}));
    std::vector<int32_t> longs;
    ASSERT_TRUE(Encryption::BytesToLongs(longs, bytes));
    EXPECT_EQ(longs, (std::vector<int32_t>{-1, 258, INT32_MIN}));

    // An empty input fails and keeps the earlier 12 bytes. Six bytes succeed yet leave the values
    // untouched.
    EXPECT_FALSE(Encryption::LongsToBytes({}, bytes));
    EXPECT_EQ(bytes.size(), 12u);
    ASSERT_TRUE(Encryption::BytesToLongs(longs, Bytes(6, 1)));
    EXPECT_EQ(longs, (std::vector<int32_t>{-1, 258, INT32_MIN})) << "six bytes leave the values";
    EXPECT_FALSE(Encryption::BytesToLongs(longs, {}));
}

Bytes Packed(const Bytes& in) {
    Bytes out;
    EXPECT_TRUE(Encryption::Compress(in, out));
    return out;
}

Bytes Unpacked(const Bytes& packed, int32_t bufferSize = 4096) {
    // The output starts non-empty, so a success must replace it rather than append to it.
    Bytes out{0xAB};
    EXPECT_TRUE(Encryption::DeCompress(out, packed, bufferSize));
    return out;
}

TEST_F(EncryptionTest, PackerWritesTheDocumentedUnits) {
    // Units read from these cases: 0x88 X N is N copies of X, 0x66 A B N is N repeats of A B, and
    // other bytes are plain. A lone marker byte is written as a run of 1. After a run, further
    // runs are written as X N alone, and 0x88 leads back out to a plain byte or a new run.
    const std::pair<Bytes, Bytes> cases[] = {
        {{0, 0, 0, 0, 0}, {0x88, 0, 5}},
        {{1, 2, 1, 2, 1, 2}, {0x66, 1, 2, 3}},
        {{5, 5, 5, 5, 7}, {0x88, 5, 4, 0x88, 7}},
        {{1, 2, 3}, {1, 2, 3}},
        {{0x66}, {0x88, 0x66, 1}},
        {{0x88, 0x88, 4}, {0x88, 0x88, 2, 0x88, 4}},
        // Runs of 0x66 and 0x88 met in the run state leave it and open a new run.
        {{0, 0, 0, 0, 0x66, 0x66, 0x88}, {0x88, 0, 4, 0x88, 0x88, 0x66, 2, 0x88, 0x88, 0x88, 1}},
        {{9, 9, 9, 9, 3, 3, 3, 3}, {0x88, 9, 4, 3, 4}},
    };
    for (const auto& [plain, packed] : cases) {
        EXPECT_EQ(Packed(plain), packed);
        EXPECT_EQ(Unpacked(packed), plain);
    }
    Bytes long300(300, 7);
    // 300 = 255 + 45. The count is capped at 255, and the rest follows in the run state as 7 45.
    EXPECT_EQ(Packed(long300), (Bytes{0x88, 7, 255, 7, 45}));
    Bytes pairs(600);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = i % 2 ? 0x66 : 0x88;
    EXPECT_EQ(Unpacked(Packed(pairs)), pairs);
}

TEST_F(EncryptionTest, PackingRoundTripsArraysRichInMarkerBytes) {
    std::mt19937 rng(2006);
    const uint8_t alphabet[] = {0x66, 0x88, 0x00, 0x01};
    for (int trial = 0; trial < 300; ++trial) {
        Bytes bytes(1 + rng() % 700);
        const int style = trial % 3;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (style == 0)
                bytes[i] = alphabet[rng() % 4];
            else if (style == 1)
                bytes[i] = i > 0 && rng() % 8 ? bytes[i - 1] : alphabet[rng() % 4]; // long runs
            else
                bytes[i] = i > 1 && rng() % 6 ? bytes[i - 2] : static_cast<uint8_t>(rng()); // pairs
        }
        EXPECT_EQ(Unpacked(Packed(bytes)), bytes) << "trial " << trial;
    }
    // Run lengths around the 255 cap are tried with and without a trailing byte, so some streams
    // end right after a run unit.
    for (uint8_t b : {0x66, 0x88, 0x00}) {
        for (size_t n : {1u, 254u, 255u, 256u, 511u, 1000u}) {
            Bytes run(n, b);
            run.push_back(b ^ 1);
            EXPECT_EQ(Unpacked(Packed(run)), run);
            run.pop_back();
            EXPECT_EQ(Unpacked(Packed(run)), run) << "ends right after a run of " << n;
        }
    }
}

TEST_F(EncryptionTest, UnpackerRejectsBrokenStreamsAndKeepsItsOutput) {
    const Bytes broken[] = {
        {},              // nothing to unpack
        {0x66, 1, 2},    // pair unit cut short
        {0x88, 5},       // run unit cut short
        {0x88, 5, 4, 7}, // run state: X without N
    };
    // Each broken stream fails, leaves the output as {42}, and shows no box.
    for (const Bytes& packed : broken) {
        Bytes out{42};
        EXPECT_FALSE(Encryption::DeCompress(out, packed, 4096));
        EXPECT_EQ(out, Bytes{42});
    }
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(EncryptionTest, UnpackerStaysInsideItsWorkArea) {
    // bufferSize 1 gives a work area of 4 bytes.
    EXPECT_EQ(Unpacked({0x88, 0, 4}, 1), Bytes(4, 0));
    Bytes out{42};
    // A run of 5, or three repeats of a pair (6 bytes), overflows the 4-byte area. A negative size
    // fails too.
    EXPECT_FALSE(Encryption::DeCompress(out, {0x88, 0, 5}, 1));
    EXPECT_FALSE(Encryption::DeCompress(out, {0x66, 1, 2, 3}, 1));
    EXPECT_FALSE(Encryption::DeCompress(out, {0x88, 0, 255, 0, 255, 0, 255, 0, 255}, 300));
    EXPECT_FALSE(Encryption::DeCompress(out, {1}, -5));
    EXPECT_EQ(out, Bytes{42});
    // The unpacker reads a foreign run of 0x66 in the run state as a plain run.
    EXPECT_EQ(Unpacked({0x88, 0, 1, 0x66, 3}), (Bytes{0, 0x66, 0x66, 0x66}));
}

TEST_F(EncryptionTest, UnitsOfNoRepeatsUnpackToNothing) {
    // N = 0 writes nothing. In the last stream, 6 0 is a run-state unit, and 0x88 then leads out
    // to a plain 7.
    EXPECT_EQ(Unpacked({0x88, 5, 0}), Bytes{});
    EXPECT_EQ(Unpacked({0x66, 1, 2, 0, 3}), Bytes{3});
    EXPECT_EQ(Unpacked({0x88, 5, 1, 6, 0, 0x88, 7}), (Bytes{5, 7})) << "the run state is kept";
}

TEST_F(EncryptionTest, UnpackingWithoutBufferSizeShowsTheDebugBox) {
    Bytes out{42};
    // A buffer size of 0 fails with one OK box and keeps the output. Packing an empty array also
    // fails.
    EXPECT_FALSE(Encryption::DeCompress(out, {1, 2, 3}, 0));
    EXPECT_EQ(out, Bytes{42});
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Debug: No BufferSize.");
    EXPECT_EQ(host.Boxes()[0].caption, "Encryption");
    EXPECT_EQ(host.Boxes()[0].buttons, Host::Buttons::Ok);
    Bytes none;
    EXPECT_FALSE(Encryption::Compress({}, none));
}

TEST_F(EncryptionTest, FlagsOfBytesAndLongs) {
    Bytes bytes(2, 0);
    // Bit i lives in byte i / 8 at bit i % 8, lowest bit first. Index 9 sets 0x02 in byte 1, and
    // 15 sets 0x80. For longs, 31 is the sign bit of the first value and 32 is bit 0 of the
    // second.
    Encryption::SetFlag(bytes, 0, true);
    Encryption::SetFlag(bytes, 9, true);
    Encryption::SetFlag(bytes, 15, true);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x82}));
    Encryption::SetFlag(bytes, 15, false);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x02}));
    EXPECT_TRUE(Encryption::GetFlag(bytes, 9));
    EXPECT_FALSE(Encryption::GetFlag(bytes, 8));

    std::vector<int32_t> longs(2, 0);
    Encryption::SetFlagL(longs, 31, true);
    Encryption::SetFlagL(longs, 32, true);
    EXPECT_EQ(longs, (std::vector<int32_t>{INT32_MIN, 1}));
    EXPECT_TRUE(Encryption::GetFlagL(longs, 31));
    Encryption::SetFlagL(longs, 31, false);
    EXPECT_EQ(longs[0], 0);
    EXPECT_TRUE(host.Boxes().empty());

    // Each of these four out-of-range calls changes nothing, shows one box naming the index, and a
    // GetFlag read returns false.
    Encryption::SetFlag(bytes, 16, true);
    EXPECT_FALSE(Encryption::GetFlag(bytes, 16));
    Encryption::SetFlagL(longs, 64, true);
    EXPECT_FALSE(Encryption::GetFlagL(longs, -1));
    EXPECT_EQ(bytes, (Bytes{0x01, 0x02}));
    EXPECT_EQ(longs, (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(host.Boxes().size(), 4u);
    EXPECT_EQ(host.Boxes()[0].text, "Debug:Index Overflow 16");
    EXPECT_EQ(host.Boxes()[2].text, "Debug:Index Overflow 64");
    EXPECT_EQ(host.Boxes()[3].text, "Debug:Index Overflow -1");
    EXPECT_EQ(host.Boxes()[3].caption, "Encryption");
}

TEST_F(EncryptionTest, AlphabetBuilders) {
    std::string text = Encryption::kStandardAlphabet;
    // A shift of 1 moves the first character to the end. A further 63 completes 64 and restores
    // the standard order, while 0, 64 and -3 leave the text as it is.
    Encryption::CycledBASE64String(text, 1);
    EXPECT_EQ(text, std::string(Encryption::kStandardAlphabet).substr(1) + "A");
    Encryption::CycledBASE64String(text, 63);
    EXPECT_EQ(text, Encryption::kStandardAlphabet);
    for (int32_t shift : {0, 64, -3}) {
        Encryption::CycledBASE64String(text, shift);
        EXPECT_EQ(text, Encryption::kStandardAlphabet);
    }

    // Equal seeds give equal alphabets even across instances. The next seed gives a different one.
    const std::string seeded = codec.CreateBASE64BySeed(12345);
    EXPECT_TRUE(IsPermutationOfStandard(seeded));
    EXPECT_EQ(Encryption().CreateBASE64BySeed(12345), seeded) << "a seed fixes the alphabet";
    EXPECT_NE(codec.CreateBASE64BySeed(12346), seeded);
    EXPECT_EQ(codec.CreateBASE64BySeed(-7), codec.CreateBASE64BySeed(1)) << "seeds below 1 count as 1";
    EXPECT_TRUE(IsPermutationOfStandard(codec.CreateBASE64()));
}

} // namespace
