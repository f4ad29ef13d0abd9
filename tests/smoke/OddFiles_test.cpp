// The real executable with settings that name no ordinary files: it starts, stays responsive and closes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DefaultKeyFile.h"
#include "EmptyRecords.h"
#include "OddFiles.h"
#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Showing.h"
#include "SmokeProcess.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Starts the game, checks that its window undoes a forced resize (its events are handled) and
// closes with status 0; with toDemo, once it shows the demo, by when its settings are written.
void ExpectResponsiveAndClosable(SmokeProcess& game, bool ordinaryUser = false, bool toDemo = false) {
    ASSERT_TRUE(ordinaryUser ? game.StartAsOrdinaryUser() : game.Start()) << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    // Up to six seconds, for a loaded machine: well below the ten after which a FIFO lets a
    // blocked reader go.
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt)
        answered = game.UndoesForcedResize(*window);
    EXPECT_TRUE(answered) << "the window did not answer";
    if (toDemo) {
        EXPECT_TRUE(Showing(game, *window, ScreenStates::STATE_DEMO));
    }
    game.SendDeleteWindow(*window);
    const std::optional<int> status = game.WaitExit(10s);
    ASSERT_TRUE(status) << "the game did not end after the close";
    EXPECT_EQ(*status, 0) << game.ErrorOutput();
}

TEST(SmokeOddFiles, ReplacementPicturesThatAreNoFiles) {
    SmokeProcess game;
    std::vector<std::unique_ptr<OddFile>> odd;
    std::string settings = std::string(kDefaultKeyFile) + "[PIC]\n";
    int n = 1;
    for (const OddFile::Kind kind : OddFile::AllKinds()) {
        const fs::path path = game.Folder() / ("odd" + std::to_string(n) + ".jpg");
        odd.push_back(std::make_unique<OddFile>(path, kind));
        settings += "Picture" + std::to_string(n++) + "=" + path.string() + "\n";
    }
    std::ofstream(game.Folder() / "falKRIM.ini", std::ios::binary) << settings;
    ExpectResponsiveAndClosable(game);
    std::ifstream in(game.Folder() / "falKRIM.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
}

TEST(SmokeOddFiles, ASettingsFileThatIsNoFile) {
    for (const OddFile::Kind kind : {OddFile::Kind::Fifo, OddFile::Kind::Directory, OddFile::Kind::DevZero}) {
        SCOPED_TRACE(OddFile::Name(kind));
        SmokeProcess game;
        const OddFile odd(game.Folder() / "falKRIM.ini", kind);
        const auto type = fs::symlink_status(game.Folder() / "falKRIM.ini").type();
        ExpectResponsiveAndClosable(game);
        EXPECT_EQ(fs::symlink_status(game.Folder() / "falKRIM.ini").type(), type);
    }
}

// A program folder the user cannot write: the game runs, writes nothing and closes normally.
// Settings and records then live in the player's own folder, which starts with empty records here
// so that no box about missing ones holds the window.
TEST(SmokeOddFiles, AReadOnlyProgramFolder) {
    SmokeProcess game;
    const TempFolder data;
    const fs::path own = data.Dir() / "falkrim";
    fs::create_directory(own);
    WriteEmptyRecords(own);
    for (const fs::path& p : {data.Dir(), own})
        fs::permissions(p, fs::perms::all);
    setenv("XDG_DATA_HOME", data.Dir().c_str(), 1);
    MakeReadOnly(game.Folder());
    ExpectResponsiveAndClosable(game, true, true);
    unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(fs::exists(game.Folder() / "falKRIM.ini"));
    EXPECT_TRUE(fs::exists(own / "falKRIM.ini"));
    EXPECT_EQ(game.ErrorOutput().find("ERROR"), std::string::npos) << game.ErrorOutput();
}

} // namespace
