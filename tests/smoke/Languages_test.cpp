// The real window and its message boxes in Japanese and in English, with pictures of the key
// configuration and of its boxes for people to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "DefaultKeyFile.h"
// Xlib's macros clash with ordinary names, so it comes last.
#include "SmokeProcess.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool Keys(Window w, const std::string& keys) {
    return Run("xdotool windowfocus --sync " + std::to_string(w) + " key --delay 120 " + keys);
}

// A picture of the window in the build folder; false when none could be taken.
bool Shot(Window w, const std::string& name) {
    const std::string path = std::string(FALKRIM_BINARY_DIR) + "/screen_" + name + ".png";
    fs::remove(path);
    return Run("import -window " + std::to_string(w) + " " + path) && fs::file_size(path) > 0;
}

struct Case {
    const char* code;
    const char* confirm;
    const char* saved;
};

} // namespace

// On the key configuration Esc asks whether to revert (Yes: nothing changed anyway) and Enter
// tells that the keys are saved, each box captioned in the chosen language.
TEST(Smoke, TheKeyConfigurationAndItsBoxesInEachLanguage) {
    for (const Case& c : {Case{"ja", "確認", "変更完了"}, Case{"en", "Confirm", "Keys saved"}}) {
        SCOPED_TRACE(c.code);
        SmokeProcess game;
        std::ofstream(game.Folder() / "falKRIM.ini")
            << kDefaultKeyFile << "[UI]\nLanguage=" << c.code << "\n";
        ASSERT_TRUE(game.Start()) << "the executable did not start";
        const std::optional<Window> window = game.FindWindow();
        ASSERT_TRUE(window) << "no window titled falKRIM appeared";
        std::this_thread::sleep_for(2s);
        ASSERT_TRUE(Keys(*window, "z"));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(Keys(*window, "F2"));
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(Shot(*window, std::string("keyconfig_") + c.code));

        ASSERT_TRUE(Keys(*window, "Escape"));
        const std::optional<Window> confirm = game.FindWindow(c.confirm);
        ASSERT_TRUE(confirm) << "no revert question captioned " << c.confirm;
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(Shot(*confirm, std::string("box_confirm_") + c.code));
        ASSERT_TRUE(Keys(*confirm, "Return"));

        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(Keys(*window, "Return"));
        const std::optional<Window> saved = game.FindWindow(c.saved);
        ASSERT_TRUE(saved) << "no box captioned " << c.saved;
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(Shot(*saved, std::string("box_saved_") + c.code));
        ASSERT_TRUE(Keys(*saved, "Return"));

        game.SendDeleteWindow(*window);
        EXPECT_TRUE(game.WaitExit(10s)) << "the game did not end after the close";
    }
}
