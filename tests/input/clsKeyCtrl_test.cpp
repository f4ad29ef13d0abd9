// The key controller: creation from the settings file, translation, validation, assignment, locks.
#include "input/clsKeyCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "DefaultKeyFile.h"
#include "OddFiles.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "base/G_Basic.h"
#include "host/VirtualHost.h"

namespace {

using K = clsKeyCtrl;
using Map = clsKeyCtrl::KeyMapArray;

// Each test gets a fresh temporary folder as the virtual host's program folder. The members are
// built in declaration order, so the host is made from a folder that already exists and the host
// scope from a host that already exists; they are destroyed in the reverse order.
class KeyCtrlTest : public ::testing::Test {
  protected:
    TempFolder dir;
    VirtualHost host{dir.Path()};
    G_Basic::HostScope hostScope{host};
};

// With no settings file, construction writes the default file and loads DEFAULT_KEYMAP, so code 13
// already reads as player 0's Enter.
TEST_F(KeyCtrlTest, FirstStartWritesTheDefaultMap) {
    K keys;
    EXPECT_EQ(dir.Read("falKRIM.ini"), kDefaultKeyFile);
    EXPECT_EQ(keys.KeyMap(), K::DEFAULT_KEYMAP);
    EXPECT_TRUE(keys.IsEnableKeyMap());
    int32_t player = -1, key = -1;
    EXPECT_TRUE(keys.KeyPush(13, player, key));
    EXPECT_EQ(player, 0);
    EXPECT_EQ(key, K::TK_ENTER);
}

// Each case writes its file first and then constructs a controller from it. An empty fileAfter
// means the file must come out byte for byte as written.
TEST_F(KeyCtrlTest, CreationFromAnExistingFile) {
    const Map defaults = K::DEFAULT_KEYMAP;
    Map custom = defaults;
    // The file spells its first key p1_left and its section [key], yet it still fills slot 0. Slot
    // 15 stays 0 because P2_FALL is missing; slot is player * 8 + key - 1, so (1, 7) gives 15.
    custom[0] = 65;
    custom[15] = 0;
    struct Case {
        const char* name;
        std::string file;
        Map map;
        bool valid;
        std::string fileAfter;
    } cases[] = {
        {"empty file", "", Map{}, false, ""},
        {"custom map, P2_FALL missing",
         "; "
         "mine\n[key]\np1_left=65\nP1_RIGHT=78\nP1_UP=71\nP1_DOWN=66\nP1_LTURN=90\nP1_RTURN=88\nP1_FALL=32\n"
         "P0_ENTER=13\nP0_ESC=27\nP2_LEFT=37\nP2_RIGHT=39\nP2_UP=38\nP2_DOWN=40\nP2_LTURN=188\nP2_RTURN="
         "190\n",
         custom, false, ""},
        {"value above 255", "[KEY]\nP1_UP=256\n", defaults, true, "[KEY]\nP1_UP=71\n"},
        {"negative value", "[KEY]\nP2_FALL=-1\n", defaults, true, "[KEY]\nP2_FALL=76\n"},
    };
    for (const Case& c : cases) {
        dir.Write("falKRIM.ini", c.file);
        K keys;
        EXPECT_EQ(keys.KeyMap(), c.map) << c.name;
        EXPECT_EQ(keys.IsEnableKeyMap(), c.valid) << c.name;
        const std::string after = dir.Read("falKRIM.ini");
        // Neither an empty file nor an incomplete map is rewritten; both leave the map marked
        // invalid.
        if (c.fileAfter.empty()) {
            EXPECT_EQ(after, c.file) << c.name << ": the file is not written";
        } else {
            // The failed load brings the defaults back at once: the bad key rewritten in place.
            EXPECT_EQ(after.substr(0, c.fileAfter.size()), c.fileAfter) << c.name;
            // The out-of-range value is replaced on its own line and the remaining default keys
            // follow it, so the whole file ends up the length of the default file.
            EXPECT_EQ(after.size(), std::string(kDefaultKeyFile).size()) << c.name;
        }
    }
}

// A file written by hand before the first start, without keys: the default keys, written beside
// what the file holds.
TEST_F(KeyCtrlTest, AFileWithoutKeysGetsTheDefaultKeys) {
    // Only a UI section is present, so every key is missing.
    dir.Write("falKRIM.ini", "[UI]\nLanguage=en\n");
    K keys;
    EXPECT_EQ(keys.KeyMap(), K::DEFAULT_KEYMAP);
    EXPECT_TRUE(keys.IsEnableKeyMap());
    const std::string after = dir.Read("falKRIM.ini");
    EXPECT_NE(after.find("Language=en"), std::string::npos) << after;
    // A second controller reads the now-complete file and leaves it as it is, so the second read
    // matches the first.
    EXPECT_EQ(K().KeyMap(), K::DEFAULT_KEYMAP);
    EXPECT_EQ(dir.Read("falKRIM.ini"), after);
}

// The default keys work also where the settings file cannot be made: the program folder is
// read-only, is gone, or "falKRIM.ini" names no regular file. Nothing odd is written over.
bool PlaysWithTheDefaultKeys() {
    // Only the action is checked, not the player. Code 37 is reported for player 0 or player 1
    // depending on the MultiKey mode, so the helper holds in either mode.
    K keys;
    int32_t player = -1, key = -1;
    return keys.KeyMap() == K::DEFAULT_KEYMAP && keys.IsEnableKeyMap() && keys.KeyPush(13, player, key) &&
           key == K::TK_ENTER && keys.KeyPush(37, player, key) && key == K::TK_LEFT;
}

TEST_F(KeyCtrlTest, AReadOnlyFolderKeepsTheDefaultKeys) {
    // The helper runs without write rights to the folder, and the test expects an empty result. No
    // settings file may appear afterwards.
    EXPECT_EQ(RunAsOrdinaryUser(dir.Dir(), PlaysWithTheDefaultKeys), "");
    EXPECT_FALSE(dir.Exists("falKRIM.ini"));
    // A host whose folder path does not exist. The inner scope switches to it for the rest of the
    // test.
    VirtualHost gone{"/nonexistent/falkrim-folder/"};
    const G_Basic::HostScope goneScope{gone};
    EXPECT_TRUE(PlaysWithTheDefaultKeys());
}

TEST_F(KeyCtrlTest, ASettingsPathThatIsNoFileKeepsTheDefaultKeys) {
    // The kind of file at the settings path is recorded before the controller is built and
    // compared afterwards, so nothing may have been written over it. The 500 ms bound covers a
    // FIFO and the endless devices as well.
    for (const OddFile::Kind kind :
         {OddFile::Kind::Directory, OddFile::Kind::Fifo, OddFile::Kind::DevZero, OddFile::Kind::DevUrandom}) {
        SCOPED_TRACE(OddFile::Name(kind));
        const OddFile odd(dir.File("falKRIM.ini"), kind);
        const auto type = std::filesystem::symlink_status(dir.File("falKRIM.ini")).type();
        EXPECT_LT(MillisecondsOf([] { EXPECT_TRUE(PlaysWithTheDefaultKeys()); }), 500);
        EXPECT_EQ(std::filesystem::symlink_status(dir.File("falKRIM.ini")).type(), type);
    }
}

// A settings file far too large is not read: the game plays with the default keys, as where
// no file can be made, and leaves the file as it is.
TEST_F(KeyCtrlTest, AHugeSettingsFileIsLeftAloneQuickly) {
    // The file is 4 << 30 bytes, that is 4,294,967,296, and its size must be unchanged once the
    // controller is done.
    const OddFile huge(dir.File("falKRIM.ini"), OddFile::Kind::Huge);
    EXPECT_LT(MillisecondsOf([] { EXPECT_TRUE(PlaysWithTheDefaultKeys()); }), 500);
    EXPECT_EQ(std::filesystem::file_size(dir.File("falKRIM.ini")), uintmax_t{4} << 30);
}

// An empty file yields an all-zero map. KeyPush writes 0 into both outputs even when it finds
// nothing, and no slot from 1 to 9 of player 0 counts as validly set.
TEST_F(KeyCtrlTest, AnEmptyMapFindsNoReportedKey) {
    dir.Write("falKRIM.ini", "");
    K keys;
    for (int code = 1; code <= 255; ++code) {
        int32_t player = -1, key = -1;
        EXPECT_FALSE(keys.KeyPush(static_cast<int16_t>(code), player, key)) << code;
        EXPECT_EQ(player, 0);
        EXPECT_EQ(key, 0);
    }
    for (int32_t slot = 0; slot < 9; ++slot)
        EXPECT_FALSE(keys.IsEnableSetting(0, slot + 1));
}

// The outputs start at -7, so a call that left them untouched would fail. MultiKey decides which
// player a code is reported for: 37 is player 0's left with it on and player 1's with it off.
// Codes -1 and -2 report TK_AUTO for player 0 and player 1, and an unmapped 65 reports nothing.
TEST_F(KeyCtrlTest, KeyPushTranslatesBySlot) {
    K keys;
    struct Case {
        int16_t code;
        bool multi;
        bool found;
        int32_t player;
        int32_t key;
    } cases[] = {
        {37, true, true, 0, K::TK_LEFT},  {37, false, true, 1, K::TK_LEFT},
        {13, true, true, 0, K::TK_ENTER}, {13, false, true, 0, K::TK_ENTER},
        {27, false, true, 0, K::TK_ESC},  {86, false, true, 0, K::TK_LEFT},
        {76, false, true, 1, K::TK_FALL}, {190, true, true, 0, K::TK_RTURN},
        {38, false, true, 1, K::TK_UP},   {65, true, false, 0, 0},
        {-1, true, true, 0, K::TK_AUTO},  {-2, false, true, 1, K::TK_AUTO},
    };
    for (const Case& c : cases) {
        keys.MultiKey(c.multi);
        int32_t player = -7, key = -7;
        EXPECT_EQ(keys.KeyPush(c.code, player, key), c.found) << c.code;
        EXPECT_EQ(player, c.player) << c.code << " multi " << c.multi;
        EXPECT_EQ(key, c.key) << c.code;
    }
}

// A pad sends its player's keys; confirm and cancel exist once, so both pads send player 1's.
TEST_F(KeyCtrlTest, PadKeysFollowTheMap) {
    // PadKey returns the mapped code. Player 0 and player 1 give the same code for Enter and Esc.
    // TK_AUTO, key 0 and player 2 give 0, and a SetKey shows up at once.
    K keys;
    struct Case {
        int32_t player;
        int32_t key;
        int16_t code;
    } cases[] = {
        {0, K::TK_LEFT, 86}, {0, K::TK_FALL, 32}, {0, K::TK_ENTER, 13}, {0, K::TK_ESC, 27},
        {1, K::TK_LEFT, 37}, {1, K::TK_UP, 38},   {1, K::TK_FALL, 76},  {1, K::TK_ENTER, 13},
        {1, K::TK_ESC, 27},  {0, K::TK_AUTO, 0},  {2, K::TK_LEFT, 0},   {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys.PadKey(c.player, c.key), c.code) << c.player << "/" << c.key;
    keys.SetKey(1, K::TK_LEFT, 65);
    EXPECT_EQ(keys.PadKey(1, K::TK_LEFT), 65);
}

// Enter, 13, already fills player 0's TK_ENTER slot. Giving it to player 1's drop marks both slots
// and the whole map invalid, while other slots stay valid.
TEST_F(KeyCtrlTest, DuplicatesAcrossPlayersInvalidateBothSlots) {
    K keys;
    keys.SetKey(1, K::TK_FALL, 13); // player 2's drop takes Enter
    EXPECT_FALSE(keys.IsEnableKeyMap());
    EXPECT_FALSE(keys.IsEnableSetting(0, K::TK_ENTER));
    EXPECT_FALSE(keys.IsEnableSetting(1, K::TK_FALL));
    EXPECT_TRUE(keys.IsEnableSetting(1, K::TK_RTURN));
    int32_t player = -1, key = -1;
    keys.MultiKey(false);
    // With MultiKey off, a shared code resolves to the lower slot. The old drop key 76 now maps to
    // nothing.
    EXPECT_TRUE(keys.KeyPush(13, player, key)); // the lower slot wins
    EXPECT_EQ(player, 0);
    EXPECT_EQ(key, K::TK_ENTER);
    EXPECT_FALSE(keys.KeyPush(76, player, key));

    // Moving Enter's slot onto the freed 76 removes the duplicate, so both the map and player 1's
    // drop become valid again.
    keys.SetKey(0, K::TK_ENTER, 76);
    EXPECT_TRUE(keys.IsEnableKeyMap());
    EXPECT_TRUE(keys.IsEnableSetting(1, K::TK_FALL));
}

// Each rejected case is checked against the defaults, so any partial write would show. F1, 112, is
// refused because it has no label; see the naming tests below.
TEST_F(KeyCtrlTest, SetKeyIgnoresWhatItCannotDo) {
    struct Case {
        const char* name;
        int32_t player;
        int32_t key;
        int32_t code;
    } cases[] = {
        {"slot 16", 1, 8, 65},       {"slot -1", 0, 0, 65},        {"player 2", 2, 1, 65},
        {"player -1", -1, 9, 65},    {"code 0", 0, 1, 0},          {"code 256", 0, 1, 256},
        {"no name (F1)", 0, 1, 112}, {"negative code", 0, 1, -65},
    };
    K keys;
    for (const Case& c : cases) {
        keys.SetKey(c.player, c.key, c.code);
        EXPECT_EQ(keys.KeyMap(), K::DEFAULT_KEYMAP) << c.name;
    }
    EXPECT_FALSE(keys.IsEnableSetting(1, 8));
    EXPECT_FALSE(keys.IsEnableSetting(0, 0));
    // The last valid slot, player 1 key 7, gives slot 15 and accepts the code.
    keys.SetKey(1, 7, 65);
    EXPECT_EQ(keys.KeyMap()[15], 65);
}

// LoadKeyMap replaces the unsaved 49 with the saved 48.
TEST_F(KeyCtrlTest, SavedMapIsReadBackAndABadRevertFallsBackToDefaults) {
    K keys;
    keys.SetKey(0, K::TK_LEFT, 48);
    keys.SaveKeyMap();
    keys.SetKey(0, K::TK_LEFT, 49);
    EXPECT_TRUE(keys.LoadKeyMap());
    EXPECT_EQ(keys.KeyMap()[0], 48);

    // P1_RIGHT=999 is out of range. The failed load restores the defaults in memory but leaves the
    // damaged file untouched, unlike construction, which rewrites the bad key.
    dir.Write("falKRIM.ini", "[KEY]\nP1_LEFT=49\nP1_RIGHT=999\n");
    const std::string damaged = dir.Read("falKRIM.ini");
    EXPECT_FALSE(keys.LoadKeyMap());
    EXPECT_EQ(keys.KeyMap(), K::DEFAULT_KEYMAP);
    EXPECT_TRUE(keys.IsEnableKeyMap());
    EXPECT_EQ(dir.Read("falKRIM.ini"), damaged);
}

// After these four presses, up and right both read as not held for each player.
TEST_F(KeyCtrlTest, HeldKeysAndLocks) {
    K keys;
    for (int32_t p : {0, 1}) {
        keys.SetKeyPress(p, K::TK_DOWN, true);
        keys.SetKeyPress(p, K::TK_FALL, true);
        keys.SetKeyPress(p, K::TK_LEFT, true);
        keys.SetKeyPress(p, K::TK_UP, true);
        EXPECT_TRUE(keys.IsKeyDown(p, K::TK_DOWN));
        EXPECT_TRUE(keys.IsKeyDown(p, K::TK_FALL));
        EXPECT_FALSE(keys.IsKeyDown(p, K::TK_UP));
        EXPECT_FALSE(keys.IsKeyDown(p, K::TK_RIGHT));
    }

    // A lock holds through repeated presses and ends with the release.
    keys.KeyLockDown(0);
    keys.KeyLockFall(0);
    keys.SetKeyPress(0, K::TK_DOWN, true);
    keys.SetKeyPress(0, K::TK_FALL, true);
    EXPECT_FALSE(keys.IsKeyDown(0, K::TK_DOWN));
    EXPECT_FALSE(keys.IsKeyDown(0, K::TK_FALL));
    EXPECT_TRUE(keys.IsKeyDown(1, K::TK_DOWN)) << "locks are per player";
    keys.SetKeyPress(0, K::TK_DOWN, false);
    keys.SetKeyPress(0, K::TK_DOWN, true);
    EXPECT_TRUE(keys.IsKeyDown(0, K::TK_DOWN));
    EXPECT_FALSE(keys.IsKeyDown(0, K::TK_FALL));

    // The total lock hides every key but presses are still recorded under it.
    keys.KeyLockTotal(1, true);
    keys.SetKeyPress(1, K::TK_RTURN, true);
    EXPECT_FALSE(keys.IsKeyDown(1, K::TK_LEFT));
    EXPECT_FALSE(keys.IsKeyDown(1, K::TK_RTURN));
    keys.KeyLockTotal(1, false);
    EXPECT_TRUE(keys.IsKeyDown(1, K::TK_RTURN));

    keys.KeyLockTotal(0, true);
    // Both players are checked over every key from TK_LEFT to TK_AUTO, after player 0 was totally
    // locked.
    keys.InitKeyStatus();
    for (int32_t p : {0, 1})
        for (int32_t k = K::TK_LEFT; k <= K::TK_AUTO; ++k)
            EXPECT_FALSE(keys.IsKeyDown(p, k)) << p << "/" << k;
    keys.SetKeyPress(0, K::TK_FALL, true);
    EXPECT_TRUE(keys.IsKeyDown(0, K::TK_FALL)) << "InitKeyStatus clears the locks";
}

// Keys that print a character take the name the player's layout gives them: the same codes
// read differently under a US and a German layout, where Y and Z change places. Keys without a
// character keep their own names whatever the layout says, a character key the layout leaves
// unnamed keeps its fixed name, and no layout makes a key assignable.
TEST_F(KeyCtrlTest, CharacterKeysAreNamedByTheKeyboardLayout) {
    // The layout maps the host passes on: the code and the name that layout prints.
    const std::map<int16_t, std::string> us = {
        {65, "A"},   {89, "Y"},  {90, "Z"},  {48, "0"},      {186, ";"}, {187, "="},
        {188, ","},  {189, "-"}, {190, "."}, {191, "/"},     {192, "`"}, {219, "["},
        {220, "\\"}, {221, "]"}, {222, "'"}, {13, "Return"}, {96, "0"},  {112, "F1"}};
    const std::map<int16_t, std::string> german = {
        {65, "A"},  {89, "Z"},  {90, "Y"},      {48, "0"},  {186, "Ö"}, {187, "´"}, {188, ","},
        {189, "ß"}, {190, "."}, {191, "-"},     {192, "^"}, {219, "Ü"}, {220, "#"}, {221, "+"},
        {222, "Ä"}, {226, "<"}, {13, "Return"}, {96, "0"},  {112, "F1"}};
    // 13 stays "Enter" and 96 "Num0" although the layout calls them otherwise. 226 keeps its fixed
    // "_" where the US map leaves it out. F1 stays unlabelled even when named.
    const struct {
        int16_t code;
        const char* us;
        const char* german;
    } cases[] = {
        {65, "A", "A"},  {89, "Y", "Z"},         {90, "Z", "Y"},       {48, "0", "0"},  {186, ";", "Ö"},
        {187, "=", "´"}, {188, ",", ","},        {189, "-", "ß"},      {190, ".", "."}, {191, "/", "-"},
        {192, "`", "^"}, {219, "[", "Ü"},        {220, "\\", "#"},     {221, "]", "+"}, {222, "'", "Ä"},
        {226, "_", "<"}, {13, "Enter", "Enter"}, {96, "Num0", "Num0"}, {37, "←", "←"},  {112, "", ""},
    };
    K keys;
    for (const auto& [layout, names] : {std::pair{"US", us}, std::pair{"German", german}}) {
        SCOPED_TRACE(layout);
        // The same controller follows the layout set on the host, so switching layouts changes its
        // labels without rebuilding it.
        host.SetKeyNames(names);
        for (const auto& c : cases) {
            EXPECT_EQ(keys.Label(c.code), std::string(layout) == "US" ? c.us : c.german) << c.code;
            EXPECT_EQ(keys.Enable(c.code), c.code != 112) << c.code;
        }
    }
}

// With no layout names set on this host, the fixed labels apply, and a code is assignable exactly
// when its label is non-empty.
TEST_F(KeyCtrlTest, KeyNamesDecideWhatMayBeAssigned) {
    K keys;
    struct Case {
        int16_t code;
        const char* label;
    } cases[] = {
        {0, ""},    {13, "Enter"}, {19, "Pause"}, {34, "PageDn"}, {37, "←"},  {40, "↓"},    {46, "Del"},
        {47, ""},   {48, "0"},     {57, "9"},     {65, "A"},      {90, "Z"},  {96, "Num0"}, {105, "Num9"},
        {108, ""},  {110, "Num."}, {112, ""},     {113, ""},      {186, "*"}, {192, "@"},   {193, ""},
        {219, "{"}, {222, "^"},    {226, "_"},    {255, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys.Label(c.code), c.label) << c.code;
        EXPECT_EQ(keys.Enable(c.code), std::string(c.label) != "") << c.code;
    }
    // Codes outside 0 to 255 and players outside 0 and 1 throw std::out_of_range rather than being
    // clamped.
    EXPECT_THROW(keys.Label(256), std::out_of_range);
    EXPECT_THROW(keys.Enable(-1), std::out_of_range);
    EXPECT_THROW(keys.IsKeyDown(2, K::TK_LEFT), std::out_of_range);
    EXPECT_THROW(keys.SetKeyPress(-1, K::TK_LEFT, true), std::out_of_range);
    EXPECT_THROW(keys.KeyLockTotal(2, true), std::out_of_range);
}

} // namespace
