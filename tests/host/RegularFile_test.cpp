// Reads of outside files: anything but a regular file, and files over the limit, refused unread.
#include "host/RegularFile.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "OddFiles.h"
#include "TempFolder.h"

namespace {

// The limit is inclusive: a 6-byte file reads whole with a limit of 6 and fails with EFBIG at 5.
// The same error variable is reused, so each failure must set it for the checks after it to mean
// anything.
TEST(RegularFile, ReadsAFileUpToItsLimit) {
    TempFolder folder;
    folder.Write("a.dat", "abcdef");
    RegularFile::Error error = 0;
    const auto bytes = RegularFile::ReadWhole(folder.File("a.dat"), 6, error);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "abcdef");
    EXPECT_FALSE(RegularFile::ReadWhole(folder.File("a.dat"), 5, error));
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(RegularFile::ReadWhole(folder.File("missing.dat"), 5, error));
    EXPECT_EQ(error, ENOENT);
    // An empty file is a success with no bytes, not a failure.
    folder.Write("empty.dat", "");
    const auto empty = RegularFile::ReadWhole(folder.File("empty.dat"), 5, error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(RegularFile, RefusesEveryOddPathAtOnce) {
    TempFolder folder;
    const struct {
        OddFile::Kind kind;
        RegularFile::Error error;
    } cases[] = {
        {OddFile::Kind::Directory, EISDIR},    {OddFile::Kind::Fifo, ENODEV},
        {OddFile::Kind::DevZero, ENODEV},      {OddFile::Kind::DevUrandom, ENODEV},
        {OddFile::Kind::DanglingLink, ENOENT}, {OddFile::Kind::Huge, EFBIG},
    };
    // Each OddFile lives for one pass of the loop, so every kind is made in turn at the same path.
    for (const auto& c : cases) {
        const OddFile odd(folder.File("odd"), c.kind);
        RegularFile::Error error = 0;
        // The timing catches a read that blocks or streams before refusing, such as one waiting on
        // a FIFO. With a limit of 1 << 20 (1048576 bytes), the Huge kind must be larger than that
        // to give EFBIG.
        const long long ms =
            MillisecondsOf([&] { EXPECT_FALSE(RegularFile::ReadWhole(folder.File("odd"), 1 << 20, error)); });
        EXPECT_EQ(error, c.error) << OddFile::Name(c.kind);
        EXPECT_LT(ms, 500) << OddFile::Name(c.kind) << " held the reader";
    }
}

} // namespace
