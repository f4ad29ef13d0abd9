// IniFiler on real files: guards, defaults, the work buffer's limits, lists and path values.
#include "settings/IniFiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "DefaultKeyFile.h"
#include "KillDuringSave.h"
#include "OddFiles.h"
#include "TempFolder.h"
#include "host/ProfileFile.h"

namespace {

using namespace std::string_literals;

// Each test gets a TempFolder of its own, so a file written by one test is never seen by another.
class IniFilerTest : public ::testing::Test {
  protected:
    // Builds a new IniFiler aimed at falKRIM.ini in that folder. The default section "KEY" is the
    // one most tests write.
    IniFiler Filer(const std::string& section = "KEY") const {
        IniFiler ini;
        ini.FilePath(dir.File("falKRIM.ini"));
        ini.Section(section);
        return ini;
    }
    std::string Text() const { return dir.Read("falKRIM.ini"); }

    TempFolder dir;
};

TEST_F(IniFilerTest, MissingAndEmptyFilesReadAsDefaults) {
    // The first pass runs with no file and the second with an empty one. Both must give the same
    // defaults.
    for (bool exists : {false, true}) {
        if (exists) dir.Write("falKRIM.ini", "");
        IniFiler ini = Filer();
        EXPECT_EQ(ini.GetValue("P1_LEFT"), 0);
        EXPECT_EQ(ini.GetStringA("BGM", "Title"), "");
        // The stale entry shows that GetList empties the vector rather than adding to it.
        std::vector<std::string> list{"stale"};
        ini.GetList(list);
        EXPECT_TRUE(list.empty());
        // From here a missing key reads as -3. notString takes a number, and GetString returns its
        // text, "17".
        ini.notValue(-3);
        ini.notString(17);
        EXPECT_EQ(ini.GetValue("P1_LEFT"), -3);
        EXPECT_EQ(ini.GetString("P1_LEFT"), "17");
        EXPECT_EQ(dir.Exists("falKRIM.ini"), exists); // reads never create the file
    }
}

TEST_F(IniFilerTest, ValuesAsWrittenAndRead) {
    // "86abc" reads as 86 from its leading digits, and "abc" reads as 0 although the default is 5.
    // A leading blank in the PIC value is kept.
    dir.Write("falKRIM.ini", "[KEY]\nA=86abc\nB=abc\nC=\n[PIC]\nPicture1= .\\w.jpg\n");
    IniFiler ini = Filer();
    ini.notString(5);
    ini.notValue(5);
    EXPECT_EQ(ini.GetValue("A"), 86);
    EXPECT_EQ(ini.GetValue("B"), 0);
    EXPECT_EQ(ini.GetString("C"), ""); // present and empty is not the default
    EXPECT_EQ(ini.GetString("D"), "5");
    EXPECT_EQ(ini.GetStringA("PIC", "Picture1"), " .\\w.jpg");
    EXPECT_EQ(ini.Section(), "KEY");

    // This IniFiler is made before the file is emptied, and its writes still land in the emptied
    // file.
    IniFiler fresh = Filer();
    dir.Write("falKRIM.ini", "");
    fresh.SetValue("P1_LEFT", 86);
    fresh.SetValue("Neg", -5);
    fresh.SetStringA("BGM", "Title", " a.mid");
    // Sections and keys come out in the order of their first write, with LF line ends. "neg" then
    // finds "Neg", so key lookup ignores case.
    EXPECT_EQ(Text(), "[KEY]\nP1_LEFT=86\nNeg=-5\n[BGM]\nTitle= a.mid\n");
    EXPECT_EQ(fresh.GetValue("neg"), -5);
}

TEST_F(IniFilerTest, EmptyPropertiesAreIgnoredAndGuardEveryMember) {
    dir.Write("falKRIM.ini", "[KEY]\nA=1\n");
    IniFiler ini = Filer();
    // An empty path or section is ignored, so the earlier values stay; the two checks below
    // confirm it.
    ini.FilePath("");
    ini.Section("");
    EXPECT_EQ(ini.FilePath(), dir.File("falKRIM.ini"));
    EXPECT_EQ(ini.Section(), "KEY");
    ini.notValue(9);
    ini.notString(9);
    std::vector<std::string> list{"kept"};

    // An empty key or section: 0 and empty text instead of the defaults, nothing written.
    EXPECT_EQ(ini.GetValue(""), 0);
    EXPECT_EQ(ini.GetValueA("", "A"), 0);
    EXPECT_EQ(ini.GetString(""), "");
    EXPECT_EQ(ini.GetStringA("", "A"), "");
    // A missing section empties the list (see the list test below), but an empty section name
    // leaves it as it was.
    ini.GetListA("", list);
    ini.SetValue("", 2);
    ini.SetValueA("", "A", 2);
    ini.SetString("", "x");
    ini.SetListA("", {"A=2"});
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    EXPECT_EQ(Text(), "[KEY]\nA=1\n");

    // No file path at all: nothing is read or created.
    IniFiler unset;
    // With a section and a default but no path, reads give 0 rather than the default 9.
    unset.Section("KEY");
    unset.notValue(9);
    EXPECT_EQ(unset.GetValue("A"), 0);
    unset.GetList(list);
    unset.SetValue("A", 1);
    unset.SetList({"A=1"});
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    EXPECT_EQ(unset.Section(), "KEY");
}

TEST_F(IniFilerTest, TextReadsFitTheWorkBuffer) {
    // 1022 characters is the longest value returned. One more, and the read is refused.
    const std::string fits(1022, 'x');
    const std::string tooLong(1023, 'y');
    dir.Write("falKRIM.ini", "[S]\nfits=" + fits + "\nlong=" + tooLong +
                                 "\nhuge=" + std::string(1 << 20, 'z') + "\nnul=ab" + std::string(1, '\0') +
                                 "cd\nnulnul=ab" + std::string(2, '\0') + "cd\n");
    IniFiler ini = Filer("S");
    ini.notString(-1);
    EXPECT_EQ(ini.GetString("fits"), fits);
    EXPECT_EQ(ini.GetString("long"), "-1"); // refused like a missing key
    EXPECT_EQ(ini.GetString("huge"), "-1");
    // A single NUL stays inside the value, so all 5 bytes come back. Two NULs in a row end the
    // value at "ab".
    EXPECT_EQ(ini.GetString("nul"), std::string("ab\0cd", 5));
    EXPECT_EQ(ini.GetString("nulnul"), "ab");
}

TEST_F(IniFilerTest, ListsReadAndReplaceWholeSections) {
    dir.Write("falKRIM.ini", "[S]\na=1\nb=2\n[T]\nc=3\n");
    IniFiler ini = Filer("S");
    std::vector<std::string> list{"old", "entries", "here"};
    ini.GetList(list);
    // Only the lines of section S come back, as "key=value" text, and they replace the three old
    // entries.
    EXPECT_EQ(list, (std::vector<std::string>{"a=1", "b=2"}));
    ini.GetListA("missing", list);
    EXPECT_TRUE(list.empty());

    ini.SetList({"x=1", "y=2"});
    ini.SetListA("U", {"z=9"});
    // SetList rewrites S in place and leaves T alone. SetListA adds U at the end, and the current
    // section stays S.
    EXPECT_EQ(Text(), "[S]\nx=1\ny=2\n[T]\nc=3\n[U]\nz=9\n");
    EXPECT_EQ(ini.Section(), "S");

    // An empty line ends the list, as two NULs in a row end the buffer.
    ini.SetList({"p=1", "", "q=2"});
    ini.GetList(list);
    EXPECT_EQ(list, std::vector<std::string>{"p=1"});
}

TEST_F(IniFilerTest, ListsKeepWhatFitsTheWorkBuffer) {
    // Ten lines of 200 characters (with their NUL): five fit, the sixth is cut.
    const std::vector<std::string> lines(10, "k=" + std::string(197, 'v'));
    IniFiler ini = Filer("S");
    ini.SetList(lines);
    // ProfileFile::GetSection reads the file directly, so what was written is checked apart from
    // IniFiler's own read.
    std::vector<std::string> written = ProfileFile::GetSection(dir.File("falKRIM.ini"), "S");
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[4], lines[4]);
    EXPECT_EQ(written[5], lines[5].substr(0, 1024 - 5 * 200));

    std::vector<std::string> read;
    ini.GetList(read);
    ASSERT_EQ(read.size(), 6u);
    EXPECT_EQ(read[5], lines[5].substr(0, 1022 - 5 * 200));
}

// Only a value that starts with ".\\" or "./" is put under the folder, with its backslashes turned
// into slashes. A blank before the prefix, a lone ".", ".x" or an absolute path is returned as
// given.
TEST(IniFilerPaths, ProgramFolderPrefixAndTrimming) {
    const std::string folder = "/games/falkrim/";
    struct Case {
        const char* value;
        bool trim; // music paths are trimmed, picture paths are not
        std::string expected;
    } cases[] = {
        {".\\bgm\\title.mid", false, folder + "bgm/title.mid"},
        {" .\\bgm\\title.mid ", true, folder + "bgm/title.mid"},
        {" .\\bgm\\title.mid", false, " .\\bgm\\title.mid"},
        {"./music/a b.ogg", false, folder + "music/a b.ogg"},
        {"\t./a.mid\t", true, folder + "a.mid"},
        {"C:\\music\\a.mid", false, "C:\\music\\a.mid"},
        {"/abs/a\\b.mid", false, "/abs/a\\b.mid"},
        {".x.mid", false, ".x.mid"},
        {".", false, "."},
        {"   ", true, ""},
    };
    for (const Case& c : cases) {
        // TrimBlanks strips spaces and tabs at both ends; a value of only blanks becomes empty and
        // resolves to "".
        const std::string value = c.trim ? IniFiler::TrimBlanks(c.value) : c.value;
        EXPECT_EQ(IniFiler::ResolvePath(value, folder), c.expected) << '"' << c.value << '"';
    }
}

// Damaged files: each read gives its defined value, and a write afterwards leaves a file that
// reads back what was written.
TEST_F(IniFilerTest, DamagedFilesStayReadableAndWritable) {
    // Expected reads: 5000 nines clamp to 2147483647, and a second [KEY] is not searched, so
    // P1_LEFT reads 0. In "binary", the line with bytes before P1_LEFT does not count, and the
    // later clean line gives 2.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t p1Left;
    } cases[] = {
        {"negative", "[KEY]\nP1_LEFT=-86\n", -86},
        {"above 255", "[KEY]\nP1_LEFT=300\n", 300},
        {"enormous", "[KEY]\nP1_LEFT=" + std::string(5000, '9') + "\n", 2147483647},
        {"no '='", "[KEY]\nP1_LEFT 86\n", 0},
        {"binary", "[KEY]\n\0\xff\x01P1_LEFT=1\n\xfe\xfe\nP1_LEFT=2\n"s, 2},
        {"megabyte line", std::string(1 << 20, 'q') + "\n[KEY]\nP1_LEFT=86\n", 86},
        {"duplicate sections", "[KEY]\nX=1\n[KEY]\nP1_LEFT=7\n", 0},
        {"no line end", "[KEY]\nP1_LEFT=13", 13},
        {"only CRs", std::string(1000, '\r'), 0},
        {"bracket soup", "[[[]]]\n]\n[\n=\n==\n[KEY\nP1_LEFT=5\n", 5},
    };
    for (const Case& c : cases) {
        dir.Write("falKRIM.ini", c.bytes);
        IniFiler ini = Filer();
        EXPECT_EQ(ini.GetValue("P1_LEFT"), c.p1Left) << c.name;
        // Whatever the damage, two writes must read back as written.
        ini.SetValue("P2_FALL", 76);
        ini.SetValue("P1_LEFT", 86);
        EXPECT_EQ(ini.GetValue("P2_FALL"), 76) << c.name;
        EXPECT_EQ(ini.GetValue("P1_LEFT"), 86) << c.name;
    }
}

TEST_F(IniFilerTest, AnOversizedFileIsNeitherReadNorRewritten) {
    // The content is 17 bytes past ProfileFile::kMaxBytes. The read gives the default, and the
    // write must leave every byte unchanged.
    const std::string bytes = "[KEY]\nP1_LEFT=86\n" + std::string(ProfileFile::kMaxBytes, ';');
    dir.Write("falKRIM.ini", bytes);
    IniFiler ini = Filer();
    ini.notValue(-1);
    EXPECT_EQ(ini.GetValue("P1_LEFT"), -1);
    ini.SetValue("P1_LEFT", 1);
    EXPECT_EQ(Text(), bytes);
}

// A settings path that names no regular file reads as a missing file, at once, and no write
// replaces what stands there; a link that leads nowhere is replaced by the file, like a missing one.
TEST_F(IniFilerTest, OddPathsReadAsDefaultsAndAreNotWrittenOver) {
    for (const OddFile::Kind kind : OddFile::AllKinds()) {
        SCOPED_TRACE(OddFile::Name(kind));
        const OddFile odd(dir.File("falKRIM.ini"), kind);
        const auto type = std::filesystem::symlink_status(dir.File("falKRIM.ini")).type();
        IniFiler ini = Filer();
        ini.notValue(-1);
        // The two reads and the write must finish within 500 ms together, so no kind of path may
        // make a call wait.
        EXPECT_LT(MillisecondsOf([&] {
                      EXPECT_EQ(ini.GetValue("P1_LEFT"), -1);
                      EXPECT_EQ(ini.GetStringA("PIC", "Picture1"), "");
                      ini.SetValue("P1_LEFT", 86);
                  }),
                  500);
        // Only the dangling link is replaced by a regular file. Every other kind keeps its file
        // type and still reads -1.
        const bool replaced = kind == OddFile::Kind::DanglingLink;
        EXPECT_EQ(std::filesystem::symlink_status(dir.File("falKRIM.ini")).type(),
                  replaced ? std::filesystem::file_type::regular : type);
        // Even a refused write must leave no temporary file behind.
        EXPECT_FALSE(dir.Exists("falKRIM.ini.tmp"));
        EXPECT_EQ(ini.GetValue("P1_LEFT"), replaced ? 86 : -1);
    }
}

// A settings write killed at any moment leaves the old file or the new one, whole.
TEST_F(IniFilerTest, WritesKilledAtRandomMomentsLeaveOneWholeVersion) {
    std::string first, second;
    // Each pass writes one code into a fresh default file. "first" holds the text with 86 and
    // "second" the text with 65, the two whole versions that a killed write may leave.
    for (int32_t code : {65, 86}) {
        dir.Write("falKRIM.ini", kDefaultKeyFile);
        Filer().SetValue("P1_LEFT", code);
        (code == 65 ? second : first) = Text();
    }
    const KillTally tally = KillDuringSaves(
        dir.File("falKRIM.ini"), first, second,
        [&](bool later) { Filer().SetValue("P1_LEFT", later ? 65 : 86); },
        [&] { return Filer().GetValue("P0_ESC") == 27; }, KillCount(), std::chrono::microseconds(3000));
    EXPECT_EQ(tally.failure, "");
    std::printf("%d kills: old file %d, new file %d, temporary left %d\n", tally.kills, tally.oldSeen,
                tally.newSeen, tally.tempLeft);
    // After all the kills, one more write must give exactly the 65 version and remove any
    // temporary file.
    Filer().SetValue("P1_LEFT", 65);
    EXPECT_EQ(Text(), second);
    EXPECT_FALSE(dir.Exists("falKRIM.ini.tmp"));
}

} // namespace
