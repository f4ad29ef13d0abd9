// Painting of the network battle's screens: hosting, joining, connecting and its setup.
#include <algorithm>

#include "base/G_Basic.h"
#include "flow/NetHostView.h"
#include "flow/NetSetupView.h"
#include "render/NumberText.h"
#include "render/clsSP.h"
#include "rules/clsField.h"

namespace {

constexpr int32_t kMenuWall = 6;
// Rows of the join screen's list, and how much of a long typed address its line shows.
constexpr int32_t kFoundRows = 8;
// The line shows the last 60 characters, so the end being typed stays in view: an address of 75
// characters is shown from its 16th character on.
constexpr size_t kTypedShown = 60;
// Rows of this computer's addresses on the hosting screen, above the router's line.
constexpr size_t kAddressRows = 8;

} // namespace

// Painted under the battle setup by PaintSelect2P, which flips afterwards, so this only adds the
// two keys that open the network screens.
void clsField::PaintNetHint() {
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, G_Basic::Tr("F3:ネットワーク対戦を開く"), 360, 392, 9);
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, G_Basic::Tr("F4:ネットワーク対戦に参加"), 360, 412, 9);
}

// The frame every network screen shares: the menu wall, one box, the title at its top and the keys
// on its bottom line. It does not flip, so each caller paints its own content and then calls Flip.
void clsField::PaintNetBase(std::string_view title, std::string_view keys) {
    sp_->WallIndex(kMenuWall);
    sp_->PaintWall();
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 20, 20, 600, 440);
    sp_->PaintString(clsSP::BOXTYPE_ENABLE, title, 40, 36, 16);
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, keys, 40, 436, 9);
}

// Lists up to kAddressRows addresses at a 26-pixel pitch from y 124. The eighth lands at 124 + 7 ×
// 26 = 306, still above the router's line at 348.
void clsField::PaintNetHost(const NetHostView& view) {
    using Router = NetHostView::Router;
    PaintNetBase(G_Basic::Tr("対戦相手を待っています…"), G_Basic::Tr("Esc:戻る"));
    sp_->PaintString(clsSP::BOXTYPE_OTHER, G_Basic::Tr("ポート"), 60, 92, 12);
    sp_->PaintString(clsSP::BOXTYPE_ENABLE, std::to_string(view.port), 360, 88, 16);
    sp_->PaintString(clsSP::BOXTYPE_OTHER, G_Basic::Tr("このコンピュータのアドレス"), 60, 128, 12);
    const size_t shown = std::min<size_t>(view.addresses.size(), kAddressRows);
    for (size_t i = 0; i < shown; ++i)
        sp_->PaintString(clsSP::BOXTYPE_ENABLE, view.addresses[i], 360, 124 + 26 * static_cast<int32_t>(i),
                         16);
    // With the router unused, no outside address is heading the line, and only the forwarding
    // advice below is shown.
    if (view.router != Router::Off)
        sp_->PaintString(clsSP::BOXTYPE_OTHER, G_Basic::Tr("友だちに伝えるアドレス"), 60, 352, 12);
    switch (view.router) {
    case Router::Asking:
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, G_Basic::Tr("ルーターに確認しています…"), 360, 352, 12);
        break;
    case Router::Mapped:
        sp_->PaintString(clsSP::BOXTYPE_ENABLE, view.outside, 360, 348, 16);
        // The router's answer can itself be a private address, so a warning sits in the advice's
        // place.
        if (view.outsidePrivate)
            sp_->PaintString(
                clsSP::BOXTYPE_DISABLE,
                G_Basic::Tr("このアドレスもプライベートです。インターネットからは届かないかもしれません。"),
                60, 400, 9);
        break;
    case Router::NoAnswer:
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, G_Basic::Tr("ルーターが応じませんでした"), 360, 352, 12);
        // No answer leaves the player to forward the port by hand, so this case also shows the
        // advice that Off shows.
        [[fallthrough]];
    case Router::Off:
        sp_->PaintString(
            clsSP::BOXTYPE_DISABLE,
            G_Basic::Tr("インターネットで対戦するときは、このUDPポートをルーターで転送してください。"), 60,
            400, 9);
        break;
    }
    sp_->Flip();
}

// `pick` indexes `found`, and a negative `pick` puts the cursor on the typed address instead. Only
// the first kFoundRows entries are painted, so a `pick` past them lights no row.
void clsField::PaintNetJoin(const std::vector<std::string>& found, int32_t pick, const std::string& typed,
                            bool searching) {
    PaintNetBase(G_Basic::Tr("ネットワーク対戦に参加"),
                 G_Basic::Tr("↑↓:選ぶ  BackSpace:消す  Enter:接続  Esc:戻る"));
    sp_->PaintString(clsSP::BOXTYPE_OTHER, G_Basic::Tr("ローカルネットワークの対戦"), 60, 76, 12);
    const int32_t rows = std::min<int32_t>(static_cast<int32_t>(found.size()), kFoundRows);
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t type = i == pick ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE;
        const int32_t y = 98 + 26 * i;
        sp_->PaintBoxArea(type, 60, y, 300, 24);
        sp_->PaintString(type, found[static_cast<size_t>(i)], 68, y + 4, 16);
    }
    // With nothing found, the empty list says whether the search is still going.
    if (found.empty())
        sp_->PaintString(clsSP::BOXTYPE_DISABLE,
                         searching ? G_Basic::Tr("探しています…") : G_Basic::Tr("見つかりません"), 68, 102,
                         12);
    sp_->PaintString(clsSP::BOXTYPE_OTHER, G_Basic::Tr("アドレス (ホスト名かIPアドレス、:ポートは省略可)"),
                     60, 324, 12);
    // The typed line is raised and ends in an underscore only while the cursor is on it, not on a
    // found entry.
    const int32_t type = pick < 0 ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE;
    sp_->PaintBoxArea(type, 60, 346, 520, 28);
    const std::string tail = typed.size() > kTypedShown ? typed.substr(typed.size() - kTypedShown) : typed;
    sp_->PaintString(type, tail + (pick < 0 ? "_" : ""), 68, 351, 16);
    sp_->Flip();
}

void clsField::PaintNetConnect(const std::string& address) {
    PaintNetBase(G_Basic::Tr("接続しています…"), G_Basic::Tr("Esc:やめる"));
    sp_->PaintString(clsSP::BOXTYPE_OTHER, address, 60, 92, 16);
    sp_->Flip();
}

// Reuses the two-column frame of the local battle setup. Our column is on the left; the peer's
// column is on the right.
void clsField::PaintNetSetup(const NetSetupView& view) {
    PaintSelectBase2P();
    using Stage = NetSetupView::Stage;
    const auto heading = [&](int32_t x, const std::string& text) {
        sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, x, 6, 280, 28);
        sp_->PaintString(clsSP::BOXTYPE_ENABLE, text, x + 16, 12, 12);
    };
    heading(20, view.host ? G_Basic::Tr("あなた (ホスト)") : G_Basic::Tr("あなた"));
    heading(340, G_Basic::Tr("対戦相手"));
    // Once we have confirmed, no panel of ours is raised, because a confirmation is final.
    const bool choosing = !view.ours.ready;
    PaintLevelPanel(choosing && view.cursor == 0, false, view.ours.level, 40, 80);
    PaintHazardPanel(choosing && view.cursor == 1, false, view.ours.hazard, 40, 154);
    PaintLinePanel(choosing && view.cursor == 2, false, view.ours.goal, 40, 228);
    PaintMusicPanel(choosing && view.cursor == 3, false, view.ours.music, 40, 302);
    // The peer's level and hazard are shown only while it is choosing. The goal and music are
    // drawn only in our column.
    if (view.stage == Stage::Choosing) {
        PaintLevelPanel(false, false, view.theirs.level, 360, 80);
        PaintHazardPanel(false, false, view.theirs.hazard, 360, 154);
    }
    const auto status = [&](int32_t x, bool ready, const std::string& text) {
        sp_->PaintString(ready ? clsSP::BOXTYPE_ENABLE : clsSP::BOXTYPE_OTHER, text, x, 340, 12);
    };
    status(40, view.ours.ready,
           view.ours.ready ? G_Basic::Tr("決定しました") : G_Basic::Tr("Enterで決定します"));
    // The peer's status reads waiting in the Waiting stage, whatever its ready flag says.
    status(360, view.theirs.ready,
           view.stage == Stage::Waiting ? G_Basic::Tr("待っています…")
           : view.theirs.ready          ? G_Basic::Tr("決定しました")
                                        : G_Basic::Tr("選んでいます…"));
    // Each side's win count is right-aligned in three columns under its own column, 320 pixels
    // apart.
    for (int32_t p : {0, 1}) {
        const int32_t x = 40 + 320 * p;
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, "WIN", x, 376, 12);
        sp_->PaintString(clsSP::BOXTYPE_OTHER, NumberText(view.wins[static_cast<size_t>(p)], 3), x + 40, 370,
                         20);
    }
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, G_Basic::Tr("Esc:対戦をやめる"), 40, 414, 9);
    sp_->Flip();
}
