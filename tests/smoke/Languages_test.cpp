// The real window and its message boxes in Japanese and in English, with pictures of the key
// configuration and of its boxes for people to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "DefaultKeyFile.h"
#include "base/ScreenStates.h"
// Xlib's macros clash with ordinary names, so they come last.
#include "Showing.h"
#include "SmokeProcess.h"

using namespace std::chrono_literals;

namespace {

struct Case {
    const char* code;
    const char* confirm;
    const char* saved;
};

} // namespace

// On the key configuration Esc asks whether to revert (Return answers No, its default, and the
// screen stays) and Enter tells that the keys are saved, each box captioned in the chosen language.
// ctest: TIMEOUT 150 COST 20
TEST(Smoke, TheKeyConfigurationAndItsBoxesInEachLanguage) {
    for (const Case& c : {Case{"ja", "確認", "変更完了"}, Case{"en", "Confirm", "Keys saved"}}) {
        SCOPED_TRACE(c.code);
        SmokeProcess game;
        std::ofstream(game.Folder() / "falKRIM.ini")
            << kDefaultKeyFile << "[UI]\nLanguage=" << c.code << "\n";
        ASSERT_TRUE(game.Start()) << "the executable did not start";
        const std::optional<Window> window = game.FindWindow();
        ASSERT_TRUE(window) << "no window titled falKRIM appeared";
        using S = ScreenStates;
        ASSERT_TRUE(Showing(game, *window, S::STATE_DEMO));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "z"));
        ASSERT_TRUE(Showing(game, *window, S::STATE_TITLE));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "F2"));
        ASSERT_TRUE(Showing(game, *window, S::STATE_KEYCONFIG));
        EXPECT_FALSE(SmokeProcess::Shot(*window, std::string("keyconfig_") + c.code).empty());

        ASSERT_TRUE(SmokeProcess::Keys(*window, "Escape"));
        const std::optional<Window> confirm = game.FindWindow(c.confirm);
        ASSERT_TRUE(confirm) << "no revert question captioned " << c.confirm;
        EXPECT_TRUE(game.Drawn(*confirm)) << "the revert question was never drawn";
        EXPECT_FALSE(SmokeProcess::Shot(*confirm, std::string("box_confirm_") + c.code).empty());
        ASSERT_TRUE(SmokeProcess::Keys(*confirm, "Return"));

        // Return answered the question's default, No: still on the configuration, which Return saves.
        ASSERT_TRUE(game.WaitFor([&] { return !game.Shows(c.confirm); })) << "the revert question stayed";
        ASSERT_TRUE(Showing(game, *window, S::STATE_KEYCONFIG));
        ASSERT_TRUE(SmokeProcess::Keys(*window, "Return"));
        const std::optional<Window> saved = game.FindWindow(c.saved);
        ASSERT_TRUE(saved) << "no box captioned " << c.saved;
        EXPECT_TRUE(game.Drawn(*saved)) << "the box captioned " << c.saved << " was never drawn";
        EXPECT_FALSE(SmokeProcess::Shot(*saved, std::string("box_saved_") + c.code).empty());
        ASSERT_TRUE(SmokeProcess::Keys(*saved, "Return"));
        ASSERT_TRUE(Showing(game, *window, S::STATE_TITLE));

        game.SendDeleteWindow(*window);
        EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
    }
}

// An English locale that the machine has not generated (a LOCPATH that holds no locale at all):
// the game names C.UTF-8 for its own character handling, and the player's LANG still makes the
// boxes English.
// ctest: TIMEOUT 90
TEST(Smoke, AnEnglishLocaleThatIsNotGeneratedStillGivesEnglish) {
    SmokeProcess game;
    TempFolder noLocales;
    std::ofstream(game.Folder() / "falKRIM.ini") << kDefaultKeyFile;
    ASSERT_TRUE(game.Start({"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"},
                           {"LANG=en_US.UTF-8", "LOCPATH=" + noLocales.Path()}))
        << "the executable did not start";
    const std::optional<Window> window = game.FindWindow();
    ASSERT_TRUE(window) << "no window titled falKRIM appeared";
    using S = ScreenStates;
    ASSERT_TRUE(Showing(game, *window, S::STATE_DEMO));
    ASSERT_TRUE(SmokeProcess::Keys(*window, "z"));
    ASSERT_TRUE(Showing(game, *window, S::STATE_TITLE));
    ASSERT_TRUE(SmokeProcess::Keys(*window, "F2"));
    ASSERT_TRUE(Showing(game, *window, S::STATE_KEYCONFIG));
    ASSERT_TRUE(SmokeProcess::Keys(*window, "Escape"));
    const std::optional<Window> confirm = game.FindWindow("Confirm");
    EXPECT_TRUE(confirm) << "no English revert question; Japanese: " << game.Shows("確認");
    if (confirm) ASSERT_TRUE(SmokeProcess::Keys(*confirm, "Return"));
    game.SendDeleteWindow(*window);
    EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
}
