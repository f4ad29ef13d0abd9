// INI text by the Windows profile rules: lookups, integer parsing, edits in place.
#include "host/ProfileText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Holds a comment, a key before any section, duplicate keys, a mixed-case key with blanks round
// '=', a line without '=', a commented key, empty and padded values, a CRLF section, a second
// [KEY], a header without ']' and a last line ending in a bare CR.
constexpr const char* kSample = "; settings\n"
                                "orphan=1\n"
                                "[KEY]\n"
                                "P1_LEFT=86\n"
                                "p1_right = 78\n"
                                "P1_LEFT=99\n"
                                "garbage line\n"
                                ";P1_UP=5\n"
                                "Empty=\n"
                                "Spaced=  .\\a.mid  \n"
                                "\n"
                                "[bgm]\r\n"
                                "Title=x.mid\r\n"
                                "[KEY]\n"
                                "P1_UP=71\n"
                                "[Open\n"
                                "Last=no line end\r";

TEST(ProfileText, LookupsFollowTheProfileRules) {
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"KEY", "P1_LEFT", "86"},              // first of duplicate keys
        {"key", "P1_RIGHT", " 78"},            // names without regard to case; blank after '=' kept
        {"KEY", "P1_UP", std::nullopt},        // comment, and the key of a second [KEY] is not seen
        {"KEY", "Empty", ""},                  // present but empty is not missing
        {"KEY", "Spaced", "  .\\a.mid  "},     // the value as written
        {"KEY", "garbage line", std::nullopt}, // a line without '=' is no key
        {"KEY", "orphan", std::nullopt},       // keys before any section belong to none
        {"BGM", "Title", "x.mid"},             // CR of a CRLF line end is not part of the value
        {"Open", "Last", "no line end"},       // header without "]"; a last line ending in a bare CR
        {"PIC", "Picture1", std::nullopt},
    };
    const ProfileText text(kSample);
    for (const Case& c : cases)
        EXPECT_EQ(text.Value(c.section, c.key), c.value) << c.section << "/" << c.key;
}

// Reads like atoi but clamps to the int32 limits; empty or blank text gives the default -1, while
// text with no leading number gives 0, so "0x1F" gives 0 and "- 5" gives 0.
TEST(ProfileText, IntegerReadTakesTheLeadingDecimalNumber) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"86", 86},
        {"86abc", 86},
        {"abc", 0},
        {" 42", 42},
        {"-5", -5},
        {"+7", 7},
        {"", -1},
        {"   ", -1},
        {"99999999999", kMax},
        {"-99999999999", kMin},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"0x1F", 0},
        {"- 5", 0},
    };
    for (const Case& c : cases) {
        // The key is written "k" and read as "K", so each case also goes through the name matching
        // without regard to case.
        const ProfileText text(std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(text.IntValue("S", "K", -1), c.expected) << '"' << c.value << '"';
    }
    // A key missing from the section gives the default passed in.
    EXPECT_EQ(ProfileText("[S]\n").IntValue("S", "k", 7), 7);
}

TEST(ProfileText, SectionLinesSkipBlanksAndComments) {
    // Blank and comment lines are dropped and lines are trimmed, and a key's blanks go while the
    // value's leading blank stays, so " a = 1" becomes "a= 1".
    const ProfileText text("[S]\n a = 1\n\n;note\nloose words \nb=2\n[T]\nc=3\n");
    EXPECT_EQ(text.SectionLines("s"), (std::vector<std::string>{"a= 1", "loose words", "b=2"}));
    EXPECT_TRUE(text.SectionLines("missing").empty());
}

// A rewrite keeps the key as written, blanks included, and replaces only the value; a new key goes
// after the section's last non-blank line; a missing last line end is added; and new lines take
// the file's CRLF ends.
TEST(ProfileText, EditsKeepEverythingElseInPlace) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"rewrite in place", "; c\n[KEY]\nA = 1\n?? junk\nB=2\n", "key", "a", "9",
         "; c\n[KEY]\nA =9\n?? junk\nB=2\n"},
        {"first duplicate", "[S]\nk=1\nk=2\n", "S", "K", "3", "[S]\nk=3\nk=2\n"},
        {"new key at section end", "[S]\na=1\n\n[T]\nb=2\n", "S", "c", "3", "[S]\na=1\nc=3\n\n[T]\nb=2\n"},
        {"new key in empty section", "[S]\n[T]\n", "S", "c", "3", "[S]\nc=3\n[T]\n"},
        {"new key, no line end", "[S]\na=1", "S", "b", "2", "[S]\na=1\nb=2\n"},
        {"new section", "[S]\na=1", "KEY", "P1_LEFT", "86", "[S]\na=1\n[KEY]\nP1_LEFT=86\n"},
        {"new file", "", "KEY", "P1_LEFT", "86", "[KEY]\nP1_LEFT=86\n"},
        {"CRLF file", "[S]\r\na=1\r\n", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        {"CRLF file ending in CR", "[S]\r\na=1\r", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"leading blank kept", "[S]\n", "S", "p", " x ", "[S]\np= x \n"},
    };
    for (const Case& c : cases) {
        ProfileText text(c.before);
        text.SetValue(c.section, c.key, c.value);
        EXPECT_EQ(text.Text(), c.after) << c.name;
    }
}

TEST(ProfileText, SetSectionReplacesOnlyThatSection) {
    // SetSection replaces the section's lines, comments included, keeps a blank line before the
    // next header, adds a missing section at the end, and with an empty list leaves only the
    // header.
    ProfileText text("[A]\nx=1\n;old\ny=2\n\n[B]\nz=3\n");
    text.SetSection("a", {"p=1", "q=2"});
    EXPECT_EQ(text.Text(), "[A]\np=1\nq=2\n\n[B]\nz=3\n");
    text.SetSection("C", {"r=1"});
    EXPECT_EQ(text.Text(), "[A]\np=1\nq=2\n\n[B]\nz=3\n[C]\nr=1\n");
    text.SetSection("B", {});
    EXPECT_EQ(text.Text(), "[A]\np=1\nq=2\n\n[B]\n[C]\nr=1\n");
}

} // namespace
