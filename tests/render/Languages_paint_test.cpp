// Every screen with texts in Japanese and in English: the same layout, the English texts only
// where the Japanese ones stand, and snapshots of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "base/G_Basic.h"
#include "flow/NetHostView.h"
#include "flow/NetSetupView.h"
#include "input/clsKeyCtrl.h"

namespace {

using namespace screen;

class LanguagesPaintTest : public ScreenFixture {
  protected:
    struct Shot {
        const char* name;
        std::function<void()> paint;
        // Where the texts of the language stand; nothing else may differ between languages.
        std::vector<Area> texts;
    };

    // The screen as painted in the language.
    Surface Paint(const Shot& shot, const char* code) {
        const G_Basic::CatalogScope language(*Catalog::Load(code, folder.Path()));
        shot.paint();
        Snapshot(std::string(shot.name) + "_" + code);
        return Copy(back);
    }
    static bool DiffersOnlyWithin(const Surface& a, const Surface& b, const std::vector<Area>& areas) {
        for (int j = 0; j < a.Height(); ++j)
            for (int i = 0; i < a.Width(); ++i) {
                bool inside = false;
                for (const Area& area : areas)
                    inside = inside || (area.w > 0 && area.Holds(i, j));
                if (!inside && !(a.GetPixel(i, j) == b.GetPixel(i, j))) return false;
            }
        return true;
    }
    // The key controller on these settings, or on the default keys.
    void Keys(const std::string& settings = "") {
        if (settings.empty())
            std::filesystem::remove(folder.File("falKRIM.ini"));
        else
            folder.Write("falKRIM.ini", settings);
        keys = std::make_unique<clsKeyCtrl>();
        keys->ClassSP(&sp);
    }
    // The same wallpaper in both languages: the random source starts from the host's seed.
    void Battle(int32_t mode, int32_t goal) {
        G_Basic::Randomize();
        field.SetField(mode, goal);
        score.GameInit();
        score.Game2p(0, 4);
        for (int32_t p = 0; p < (mode == clsField::PLAYMODE_2PLAY ? 2 : 1); ++p)
            field.PaintField(p, 42);
    }

    // The hosting screen with the router's answer; a mapped address is a private one, with its warning.
    static NetHostView HostView(NetHostView::Router router) {
        return {26026, {"192.0.2.2", "127.0.0.1"}, router, "100.64.7.9:26026", true};
    }

    std::unique_ptr<clsKeyCtrl> keys;
};

} // namespace

TEST_F(LanguagesPaintTest, EveryScreenKeepsItsLayoutInEnglish) {
    const std::string duplicate = "[KEY]\nP1_LEFT=86\nP1_RIGHT=78\nP1_DOWN=66\nP1_LTURN=90\nP1_RTURN=88\n"
                                  "P1_FALL=32\nP2_LEFT=37\nP2_RIGHT=39\nP2_UP=38\nP2_DOWN=40\nP2_LTURN=188\n"
                                  "P2_RTURN=190\nP2_FALL=13\nP0_ENTER=13\nP0_ESC=27\n";
    const std::vector<Area> keyTexts{{60, 80, 225, 320}, {60, 400, 540, 36}};
    // The one-player setup screens' line naming the replay keys.
    const Area kReplayHint{36, 444, 580, 16};
    // The network battle's: the 2P-Battle setup's hint, and each screen's title and key line.
    const Area kNetHint{356, 388, 260, 40};
    const Area kNetTitle{40, 34, 560, 26};
    const Area kNetKeys{40, 432, 560, 20};
    // The line under the second player's opponent choice.
    const Area kOpponentLine{358, 256, 262, 16};
    std::vector<Area> keyWait = keyTexts;
    keyWait.push_back({450, 185, 150, 16});
    Battle(clsField::PLAYMODE_2PLAY, 25);
    const int32_t x0 = field.Players(0).PanelX, x1 = field.Players(1).PanelX, y = field.Players(0).PanelY;
    const Shot shots[] = {
        {"title",
         [&] {
             field.PaintSelectBaseTop();
             field.PaintSelectTop(0);
         },
         {{245, 120, 195, 14},
          {245, 190, 195, 14},
          {245, 260, 195, 14},
          {245, 330, 195, 14},
          {390, 480 - sp.LineHeight(8), 250, sp.LineHeight(8)}}},
        {"setup_a",
         [&] {
             field.PaintSelectBase1P();
             field.PaintSelectA(req);
         },
         {kReplayHint}},
        {"setup_b",
         [&] {
             field.PaintSelectBase1P();
             field.PaintSelectB(req);
         },
         {kReplayHint}},
        {"setup_battle",
         [&] {
             field.PaintSelectBase2P();
             field.PaintSelect2P(req);
         },
         {kNetHint, kOpponentLine}},
        {"setup_battle_computer",
         [&] {
             req.SetComputer(9);
             field.PaintSelectBase2P();
             field.PaintSelect2P(req);
             req.SetComputer(0);
         },
         {kNetHint, kOpponentLine}},
        {"net_host",
         [&] { field.PaintNetHost(HostView(NetHostView::Router::Off)); },
         {kNetTitle, kNetKeys, {60, 90, 290, 20}, {60, 126, 290, 20}, {60, 398, 550, 18}}},
        {"net_host_asking",
         [&] { field.PaintNetHost(HostView(NetHostView::Router::Asking)); },
         {kNetTitle,
          kNetKeys,
          {60, 90, 290, 20},
          {60, 126, 290, 20},
          {60, 350, 290, 20},
          {360, 350, 250, 20}}},
        {"net_host_mapped_private",
         [&] { field.PaintNetHost(HostView(NetHostView::Router::Mapped)); },
         {kNetTitle,
          kNetKeys,
          {60, 90, 290, 20},
          {60, 126, 290, 20},
          {60, 350, 290, 20},
          {60, 398, 550, 18}}},
        {"net_host_no_answer",
         [&] { field.PaintNetHost(HostView(NetHostView::Router::NoAnswer)); },
         {kNetTitle,
          kNetKeys,
          {60, 90, 290, 20},
          {60, 126, 290, 20},
          {60, 350, 290, 20},
          {360, 350, 250, 20},
          {60, 398, 550, 18}}},
        {"net_join",
         [&] { field.PaintNetJoin({"192.0.2.7:26026"}, -1, "friend:27000", false); },
         {kNetTitle, kNetKeys, {60, 74, 540, 20}, {60, 322, 540, 20}}},
        {"net_join_searching",
         [&] { field.PaintNetJoin({}, -1, "", true); },
         {kNetTitle, kNetKeys, {60, 74, 540, 20}, {66, 100, 290, 20}, {60, 322, 540, 20}}},
        {"net_connect", [&] { field.PaintNetConnect("friend:27000"); }, {kNetTitle, kNetKeys}},
        {"net_setup",
         [&] {
             NetSetupView view;
             view.host = true;
             view.stage = NetSetupView::Stage::Choosing;
             view.theirs = {3, 2, 0, 0, true};
             view.wins = {2, 1};
             field.PaintNetSetup(view);
         },
         {{36, 10, 260, 22},
          {356, 10, 260, 22},
          {40, 338, 256, 22},
          {360, 338, 256, 22},
          {40, 412, 256, 18}}},
        {"keyconfig", [&] { keys->PaintConfig(0, false); }, keyTexts},
        {"keyconfig_wait", [&] { keys->PaintConfig(12, true); }, keyWait},
        {"keyconfig_duplicate",
         [&] {
             Keys(duplicate);
             keys->PaintConfig(3, false);
         },
         keyTexts},
        {"battle",
         [&] { Battle(clsField::PLAYMODE_2PLAY, 25); },
         // The lines left, word and count, which English orders the other way round.
         {{x0 + 10, y + 107, 64, 24}, {x1 + 10, y + 107, 64, 24}}},
        {"demo", [&] { Battle(clsField::PLAYMODE_DEMO, 0); }, {{140, 440, 500, 22}}},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        Keys();
        const Surface ja = Paint(shot, "ja");
        Keys();
        const Surface en = Paint(shot, "en");
        EXPECT_TRUE(DiffersOnlyWithin(ja, en, shot.texts));
        // A screen with texts of the language shows other ones in English.
        EXPECT_EQ(DiffersOnlyWithin(ja, en, {}), shot.texts.empty());
    }
}
