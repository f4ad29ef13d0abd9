// The sound archive: writer and reader round trip, the count byte, and every damaged form.
#include "sound/SoundArchive.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "MediaFiles.h"
#include "OddFiles.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "lib/ConsoleHost.h"

namespace {

// Each test gets its own temporary folder and a VirtualHost over it, installed through HostScope,
// so the message boxes the archive code raises land in host.Boxes() where the tests read them.
class SoundArchiveTest : public ::testing::Test {
  protected:
    // Writes the given bytes as sound.dat in the test folder and returns its path; every call
    // reuses that one name, so a later call replaces the earlier archive.
    std::string Archive(const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / "sound.dat").string();
        MediaFiles::Write(path, bytes);
        return path;
    }

    TempFolder temp;
    // Members are built in declaration order, so temp must stay above dir and host, which both
    // read its folder.
    std::filesystem::path dir = temp.Dir();
    VirtualHost host{temp.Path()};
    G_Basic::HostScope hostScope{host};
};

TEST_F(SoundArchiveTest, RoundTripRebuildsEveryWaveByteForByte) {
    std::vector<std::vector<uint8_t>> waves = {MediaFiles::Wav(20, 300), MediaFiles::Wav(7, 900, 8000),
                                               MediaFiles::Wav(33, 1200, 44100)};
    // An odd length and a chunk after the samples survive as well.
    waves[1].insert(waves[1].end(), {'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x'});
    // Offset 4 is the low byte of the RIFF size field, which follows "RIFF" as the header test
    // below shows; adding 9 counts the nine appended chunk bytes, so the header still matches the
    // longer file.
    waves[1][4] += 9;
    SoundArchive writer;
    writer.BufferInitialize(3);
    for (int i = 0; i < 3; ++i) {
        const std::string path = (dir / ("w" + std::to_string(i) + ".wav")).string();
        MediaFiles::Write(path, waves[static_cast<size_t>(i)]);
        writer.SoundRead(i, path);
    }
    const std::string archive = (dir / "sound.dat").string();
    writer.SoundCompress(archive);
    const std::vector<uint8_t> bytes = MediaFiles::Read(archive);
    // Each record keeps the four-byte size field but drops the three four-letter tags "RIFF",
    // "WAVE" and "fmt ", 12 bytes a wave; three waves save 36, and the trailing count byte adds 1.
    EXPECT_EQ(bytes.size(), waves[0].size() + waves[1].size() + waves[2].size() - 36 + 1);
    EXPECT_EQ(bytes.back(), 3);

    SoundArchive reader;
    ASSERT_EQ(reader.SoundDeCompress(archive), 3);
    for (int i = 0; i < 3; ++i) {
        // Prefilled with other bytes to show that GetBinaryData replaces the image rather than
        // appending to it.
        std::vector<uint8_t> image{9, 9};
        reader.GetBinaryData(i, image);
        EXPECT_EQ(image, waves[static_cast<size_t>(i)]) << i;
    }
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_GE(host.DoEventsCalls(), 3); // the window stays responsive while sounds load
}

// A count larger than the records present is no error: after the count 5 the reader holds five
// empty slots, so indices 0..4 give an empty image and only 5 and -1 are out of range.
TEST_F(SoundArchiveTest, CountByteAloneYieldsNoSounds) {
    SoundArchive reader;
    EXPECT_EQ(reader.SoundDeCompress(Archive({0})), 0);
    EXPECT_EQ(reader.SoundDeCompress(Archive({5})), 0);
    std::vector<uint8_t> image{1};
    for (int i = 0; i < 5; ++i) {
        reader.GetBinaryData(i, image);
        EXPECT_TRUE(image.empty());
    }
    EXPECT_THROW(reader.GetBinaryData(5, image), std::out_of_range);
    EXPECT_THROW(reader.GetBinaryData(-1, image), std::out_of_range);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(SoundArchiveTest, RecordOfSizeEightIsTheHeaderAlone) {
    SoundArchive reader;
    // Size field 8 with no payload: the reader rebuilds the 16-byte header from the size and the
    // three fixed tags.
    ASSERT_EQ(reader.SoundDeCompress(Archive({8, 0, 0, 0, 1})), 1);
    std::vector<uint8_t> image;
    reader.GetBinaryData(0, image);
    EXPECT_EQ(image,
              (std::vector<uint8_t>{'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}));
}

TEST_F(SoundArchiveTest, DamagedArchivesFailWithTheirCode) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
    };
    // Two well-formed records, each of size 9 and so with one payload byte after its four-byte
    // size field.
    const std::vector<uint8_t> two = {9, 0, 0, 0, 'a', 9, 0, 0, 0, 'b'};
    std::vector<uint8_t> twoCountedOne = two;
    twoCountedOne.push_back(1);
    // The size field is little-endian, and the cases fix its accepted range at 8 to 2^31 - 1: 7
    // and 0 are too small, 2^31 and above are refused outright, and 2^31 - 1 passes the size check
    // only to run past the end. In "runs into the count byte" the final 1 is taken as the payload,
    // leaving no count byte.
    const Case cases[] = {
        {"empty file", {}, SoundArchive::ERROR_EMPTY},
        {"more records than the count", twoCountedOne, SoundArchive::ERROR_TOO_MANY},
        {"records but a count of 0", {9, 0, 0, 0, 'a', 0}, SoundArchive::ERROR_TOO_MANY},
        {"size field 7", {7, 0, 0, 0, 1}, SoundArchive::ERROR_BAD_SIZE},
        {"size field 0", {0, 0, 0, 0, 1}, SoundArchive::ERROR_BAD_SIZE},
        {"size field 2^31", {0, 0, 0, 0x80, 1}, SoundArchive::ERROR_BAD_SIZE},
        {"size field 2^32 - 1", {0xFF, 0xFF, 0xFF, 0xFF, 1}, SoundArchive::ERROR_BAD_SIZE},
        {"size field 2^31 - 1", {0xFF, 0xFF, 0xFF, 0x7F, 1}, SoundArchive::ERROR_PAST_END},
        {"record runs past the end", {12, 0, 0, 0, 'a', 'b', 'c', 2}, SoundArchive::ERROR_PAST_END},
        {"record runs into the count byte", {9, 0, 0, 0, 1}, SoundArchive::ERROR_PAST_END},
        {"stray bytes before the count", {8, 0, 0, 0, 'x', 'y', 2}, SoundArchive::ERROR_PAST_END},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Archive(c.bytes);
        SoundArchive reader;
        // The fixture's host keeps boxes across iterations, so each case counts only the one box
        // it adds.
        const size_t before = host.Boxes().size();
        EXPECT_EQ(reader.SoundDeCompress(path), -1);
        ASSERT_EQ(host.Boxes().size(), before + 1);
        EXPECT_EQ(host.Boxes().back().text, "[DeCompress] " + path + "\r\n" + std::to_string(c.code));
        EXPECT_EQ(host.Boxes().back().buttons, Host::Buttons::Ok);
    }
}

TEST_F(SoundArchiveTest, MissingArchiveShowsTheSystemError) {
    SoundArchive reader;
    const std::string path = (dir / "nothing.dat").string();
    EXPECT_EQ(reader.SoundDeCompress(path), -1);
    ASSERT_EQ(host.Boxes().size(), 1u);
    // For a file that cannot be opened, the code is the system errno rather than one of the
    // archive's own codes.
    EXPECT_EQ(host.Boxes()[0].text, "[DeCompress] " + path + "\r\n" + std::to_string(ENOENT));
}

// An archive path that names no regular file, or a file far larger than any set of sounds,
// fails at once with its message and the reason as the code; nothing is read.
TEST_F(SoundArchiveTest, OddPathsFailAtOnceWithTheirCode) {
    const std::string path = (dir / "odd.dat").string();
    for (const OddFile::Kind kind : OddFile::AllKinds()) {
        SCOPED_TRACE(OddFile::Name(kind));
        const OddFile odd(path, kind);
        // Each kind of odd path maps to the errno the reader must report; every kind not named
        // here must give ENODEV.
        const int code = kind == OddFile::Kind::Directory      ? EISDIR
                         : kind == OddFile::Kind::DanglingLink ? ENOENT
                         : kind == OddFile::Kind::Huge         ? EFBIG
                                                               : ENODEV;
        SoundArchive reader;
        const size_t before = host.Boxes().size();
        // The result check sits inside the timed lambda, so one call is both checked and timed
        // against the 500 ms bound.
        EXPECT_LT(MillisecondsOf([&] { EXPECT_EQ(reader.SoundDeCompress(path), -1); }), 500);
        ASSERT_EQ(host.Boxes().size(), before + 1);
        EXPECT_EQ(host.Boxes().back().text, "[DeCompress] " + path + "\r\n" + std::to_string(code));
    }
}

// A plain TEST rather than the fixture: EXPECT_EXIT runs the block in a child process that
// installs its own ConsoleHost, and gtest matches the regex against that child's stderr, so the
// "[READER]" message must reach stderr before exit code 1.
TEST(SoundArchiveWriter, UnreadableWaveEndsTheProgramAfterItsMessage) {
    const TempFolder temp;
    const auto dir = temp.Dir();
    // Only empty.wav is created, so the loop covers both a file that does not exist and one with
    // no bytes.
    MediaFiles::Write(dir / "empty.wav", {});
    for (const char* name : {"missing.wav", "empty.wav"}) {
        const std::string path = (dir / name).string();
        EXPECT_EXIT(
            {
                ConsoleHost host{temp.Path()};
                const G_Basic::HostScope hostScope{host};
                SoundArchive writer;
                writer.BufferInitialize(1);
                writer.SoundRead(0, path);
            },
            ::testing::ExitedWithCode(1), "\\[READER\\] .*" + std::string(name));
    }
}

} // namespace
