// The player's language in the whole program: every message box in Japanese and English, and a
// third language that only its catalog file adds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "DefaultKeyFile.h"
#include "ProgramRun.h"
#include "host/CharacterLocale.h"
#include "host/Surface.h"
#include "host/TextRenderer.h"
#include "score/clsScore.h"

namespace {

using P = clsPlayer;

struct Shown {
    std::string caption, text, buttons;
    bool operator==(const Shown&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
        return out << s.caption << " | " << s.text << " | " << s.buttons;
    }
};

std::vector<Shown> Texts(const std::vector<VirtualHost::Box>& boxes) {
    std::vector<Shown> shown;
    for (const VirtualHost::Box& box : boxes) {
        // The sound archive's own report, missing from these folders, is a diagnostic of the
        // original's that stays as it is.
        if (box.text.starts_with("[DeCompress]")) continue;
        std::string buttons;
        for (const std::string& label : box.labels)
            buttons += (buttons.empty() ? "" : "/") + label;
        // Paths and error texts follow the first line break.
        shown.push_back({box.caption, box.text.substr(0, box.text.find("\r\n")), buttons});
    }
    return shown;
}

// The program in the given language from an empty folder, with a music file that does not open:
// the missing records and the music are told at start-up; then on the key configuration a
// duplicate is refused, the revert question asked (Yes goes back to the title), and, the
// configuration opened again, a valid map saved. Then the records: a
// damaged file read, and a save that cannot be written.
std::vector<Shown> EveryBox(const std::string& code) {
    ProgramRun run([&code](TempFolder& dir) {
        dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) + "[UI]\r\nLanguage=" + code +
                                     "\r\n[BGM]\r\nTitle=.\\none.mid\r\n");
    });
    run.When(P::STATE_DEMO, [&run] { run.Press(vk::Z); });
    run.When(P::STATE_TITLE, [&run] { run.Press(vk::F2); });
    run.When(P::STATE_KEYCONFIG, [&run] {
        run.Press(vk::Space);
        run.Press(vk::N, 50);
        run.Press(vk::Enter, 100);
        run.host.CallAt(run.host.TimeGetTime() + 140, [&run] { run.host.QueueAnswer(Host::Answer::Yes); });
        run.Press(vk::Esc, 150); // Yes: the change undone, back to the title
    });
    run.When(P::STATE_TITLE, [&run] { run.Press(vk::F2); });
    run.When(P::STATE_KEYCONFIG, [&run] { run.Press(vk::Enter); });
    run.When(P::STATE_TITLE, [&run] {
        const std::string score = run.dir.File("score.dat");
        std::ofstream(score) << "damaged\r\n";
        clsScore records;
        records.LoadScore(score);
        records.SaveScore(run.dir.File("missing/score.dat"));
        run.CloseNow();
    });
    run.Run();
    EXPECT_TRUE(run.AllStepsDone()) << code;
    const std::vector<Shown> shown = Texts(run.host.Boxes());
    std::ofstream out(std::string(FALKRIM_BINARY_DIR) + "/snapshot_boxes_" + code + ".txt");
    for (const Shown& s : shown)
        out << s << "\n";
    return shown;
}

// True when the title's yellow text at (x, y), size 9, on its dark box is exactly this text.
bool Shows(const Surface& screen, const std::string& text, int x, int y) {
    TextRenderer fonts;
    int cells = 0;
    for (size_t at = 0; at < text.size();)
        cells += TextRenderer::Cells(TextRenderer::NextChar(text, at));
    const int w = cells * fonts.CellWidth(9), h = fonts.LineHeight(9);
    Surface ref(w, h);
    ref.FillRect(0, 0, w, h, {28, 28, 28});
    fonts.Draw(ref, text, 0, 0, 9, {255, 255, 51});
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (!(ref.GetPixel(i, j) == screen.GetPixel(x + i, y + j))) return false;
    return true;
}

} // namespace

TEST(Languages, EveryMessageBoxInJapaneseAndEnglish) {
    const std::vector<Shown> ja{
        {"Falkrim2", "スコアデータが見つかりません", "OK"},
        {"falKRIM", "音楽ファイルのロードに失敗しました。", "OK"},
        {"無効な設定", "重複しているキーがあります", "OK"},
        {"確認", "変更前の状態に戻しますか?", "はい/いいえ"},
        {"変更完了", "キー情報を変更しました。", "OK"},
        {"Falkrim2", "TYPE-4:スコアデータが破損しました", "OK"},
        {"Falkrim2", "スコアデータを書き込めません", "OK"},
    };
    const std::vector<Shown> en{
        {"Falkrim2", "No score data was found.", "OK"},
        {"falKRIM", "A music file could not be loaded.", "OK"},
        {"Invalid keys", "A key is assigned twice.", "OK"},
        {"Confirm", "Undo the changes since the last save?", "Yes/No"},
        {"Keys saved", "The keys have been saved.", "OK"},
        {"Falkrim2", "TYPE-4:The score data is damaged.", "OK"},
        {"Falkrim2", "The records cannot be saved to score.dat.", "OK"},
    };
    EXPECT_EQ(EveryBox("ja"), ja);
    EXPECT_EQ(EveryBox("en"), en);
}

// Esperanto's catalog, compiled from tests/catalogs/eo.po and laid in the player's lang folder,
// is chosen by the setting: its texts show, and those it lacks stay the original.
TEST(Languages, AThirdLanguageComesWithItsCatalogAlone) {
    ProgramRun run([](TempFolder& dir) {
        std::filesystem::create_directory(dir.Dir() / "lang");
        std::filesystem::copy_file(std::string(FALKRIM_TEST_CATALOGS) + "eo.mo", dir.Dir() / "lang/eo.mo");
        dir.Write("falKRIM.ini", std::string(kDefaultKeyFile) + "[UI]\r\nLanguage=eo\r\n");
    });
    bool titleInEsperanto = false;
    run.When(P::STATE_DEMO, [&run] { run.Press(vk::Z); });
    // The demo loop draws the title within a frame of the key.
    run.When(P::STATE_TITLE, [&] {
        run.host.CallAt(run.host.TimeGetTime() + 100, [&] {
            titleInEsperanto = Shows(run.host.Screen(), "Senfina stilo", 260, 120) &&
                               Shows(run.host.Screen(), "ミッションスタイル", 260, 190);
            run.CloseNow();
        });
    });
    run.Run();
    ASSERT_TRUE(run.AllStepsDone()) << ::testing::PrintToString(run.Trace);
    EXPECT_TRUE(titleInEsperanto);
    ASSERT_FALSE(run.host.Boxes().empty());
    EXPECT_EQ(Texts(run.host.Boxes())[0], (Shown{"Falkrim2", "Neniuj poentoj troviĝis.", "Bone"}));
}

// The missing records told in a folder where the game has run before.
ProgramRun RecordsLost() {
    return ProgramRun([](TempFolder& dir) { dir.Write("falKRIM.ini", kDefaultKeyFile); });
}

// Without the setting the process's environment chooses, here English over the tests' Japanese.
TEST(Languages, WithoutTheSettingTheEnvironmentChooses) {
    setenv("LANGUAGE", "en_GB:ja", 1);
    ProgramRun run = RecordsLost();
    run.When(P::STATE_DEMO, [&run] { run.CloseNow(); });
    run.Run();
    setenv("LANGUAGE", "ja", 1);
    ASSERT_FALSE(run.host.Boxes().empty());
    EXPECT_EQ(Texts(run.host.Boxes())[0], (Shown{"Falkrim2", "No score data was found.", "OK"}));
}

// An English locale that this machine has not generated: the host names C.UTF-8 for its own
// character handling, and the player's LANG still chooses English.
TEST(Languages, AnEnglishLocaleThatIsNotGeneratedStillGivesEnglish) {
    TempFolder noLocales;
    setenv("LOCPATH", noLocales.Path().c_str(), 1);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    setenv("LANG", "en_US.UTF-8", 1);
    std::vector<Shown> shown;
    {
        const CharacterLocale locale;
        EXPECT_STREQ(std::getenv("LC_ALL"), "C.UTF-8");
        ProgramRun run = RecordsLost();
        run.When(P::STATE_DEMO, [&run] { run.CloseNow(); });
        run.Run();
        shown = Texts(run.host.Boxes());
    }
    EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
    unsetenv("LOCPATH");
    unsetenv("LANG");
    setenv("LANGUAGE", "ja", 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], (Shown{"Falkrim2", "No score data was found.", "OK"}));
}
