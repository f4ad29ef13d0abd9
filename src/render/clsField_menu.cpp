// Painting of the title menu and of the A-Style, B-Style and battle setup screens.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/G_Basic.h"
#include "flow/clsRequire.h"
#include "render/NumberText.h"
#include "render/clsSP.h"
#include "rules/clsField.h"
#include "score/ReplayTexts.h"
#include "score/clsScore.h"

namespace {

constexpr Color kYellow{255, 255, 51};
constexpr Color kBlue{51, 128, 255};
constexpr Color kCredit{255, 204, 128};
constexpr int32_t kMenuWall = 6;

struct MenuItem {
    std::string_view text;
    int32_t dx;
};
constexpr std::array<MenuItem, 5> kTopItems{{
    {"A-Style", 23},
    {"B-Style", 23},
    {"2P-Battle", 7},
    {"KeyConfig", 7},
    {"Exit", 45},
}};

using Labels = std::array<std::string_view, 10>;
constexpr Labels kLowLevels{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr Labels kHighLevels{"10", "11", "12", "13", "14", "15", "16", "17", "18", "19"};
constexpr std::array<std::string_view, 9> kMusic{"－", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "∽"};
constexpr std::array<std::string_view, 4> kLines{"25", "50", "75", "∞"};
// A selector label style past the layout's two: see PaintSelector.
constexpr int32_t kRoomyLabels = 3;
constexpr std::array<std::string_view, 10> kRankNames{" 1st", " 2nd", " 3rd", " 4th", " 5th",
                                                      " 6th", " 7th", " 8th", " 9th", "10th"};

// One line of a mode label, relative to its box.
struct ModeLine {
    std::string_view text;
    int32_t dx, dy, size;
};
struct ModeLabel {
    int32_t openBit; // 0: always open
    std::array<ModeLine, 2> lines;
};
constexpr std::array<ModeLabel, 5> kModeLabels{{
    {0, {{{"Normal", 4, 10, 16}, {}}}},
    {clsScore::MODE_WIDE, {{{"Wide", 15, 10, 16}, {}}}},
    {clsScore::MODE_SUPER, {{{"SuperWide", 2, 12, 10}, {}}}},
    {clsScore::MODE_ULTRA, {{{"Ultra", 2, 4, 9}, {" SuperWide", 2, 20, 9}}}},
    {clsScore::MODE_INFINITY, {{{"Infinity", 2, 12, 12}, {}}}},
}};

// Emblems of the first four boxes of the B-Style screen, by emblem bit.
constexpr std::array<std::pair<int32_t, int32_t>, 4> kFeatEmblems{{
    {clsScore::EMB_TETRA, clsSP::TEXTURE_TETRA},
    {clsScore::EMB_DROP, clsSP::TEXTURE_DROP},
    {clsScore::EMB_STEP, clsSP::TEXTURE_STEP},
    {clsScore::EMB_MAXHZ, clsSP::TEXTURE_MAX},
}};

// The selected option is raised under the cursor and merely lit elsewhere.
int32_t OptionBox(bool isActive, bool isSelected) {
    if (!isSelected) return clsSP::BOXTYPE_DISABLE;
    return isActive ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_ENABLE;
}

int32_t RowColour(int32_t r, int32_t highlight) {
    return r == highlight ? clsSP::BOXTYPE_ENABLE : clsSP::BOXTYPE_OTHER;
}

// The title boxes of the selector panels, beside the options (large) or above them (small): wider
// than the original's 60 and 46 pixels, so that "HAZARD" in this face keeps a margin of five.
constexpr int32_t kLargeTitleW = 66, kLargeTitleH = 24;
constexpr int32_t kSmallTitleW = 52, kSmallTitleH = 16;

// The emblem of box j (0..4) for the level's emblem bits, 0 for none; the last box shows only the
// highest total emblem earned.
int32_t EmblemTexture(int32_t bits, int32_t j) {
    if (j < static_cast<int32_t>(kFeatEmblems.size())) {
        const auto [bit, texture] = kFeatEmblems[static_cast<size_t>(j)];
        return (bits & bit) ? texture : 0;
    }
    if (bits & clsScore::EMB_400) return clsSP::TEXTURE_400;
    if (bits & clsScore::EMB_350) return clsSP::TEXTURE_350;
    if (bits & clsScore::EMB_300) return clsSP::TEXTURE_300;
    return 0;
}

} // namespace

void clsField::PaintSelectBaseTop() {
    sp_->WallIndex(kMenuWall);
    sp_->PaintWall();
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 200, 65, 240, 350);
    sp_->PaintStringEX(kYellow, G_Basic::Tr("エンドレススタイル"), 260, 120, 9);
    sp_->PaintStringEX(kYellow, G_Basic::Tr("ミッションスタイル"), 260, 190, 9);
    sp_->PaintStringEX(kYellow, G_Basic::Tr("2人用バトルスタイル"), 260, 260, 9);
    const std::string keys = G_Basic::Tr("キー設定を変更");
    sp_->PaintStringEX(kYellow, keys, 245, 330, 9);
    // The other key follows the words at the original's distance, whatever their length.
    sp_->PaintStringEX(kBlue, G_Basic::Tr("[F2]も可"), 247 + sp_->TextWidth(keys, 9), 330, 9);
    // On the window's last rows, descenders and all.
    sp_->PaintStringEX(kCredit, G_Basic::Tr("falKRIM 2026  落ち物パズル"), 390, 480 - sp_->LineHeight(8), 8);
}

void clsField::PaintSelectTop(int32_t Index) {
    for (int32_t i = 0; i < static_cast<int32_t>(kTopItems.size()); ++i) {
        const int32_t y = 85 + 70 * i;
        const int32_t type = i == Index ? clsSP::BOXTYPE_ACTIVE : clsSP::BOXTYPE_DISABLE;
        sp_->PaintBoxArea(type, 245, y, 150, 30);
        sp_->PaintString(type, kTopItems[static_cast<size_t>(i)].text,
                         245 + kTopItems[static_cast<size_t>(i)].dx, y + 2, 20);
    }
    sp_->Flip();
}

void clsField::PaintSelectBase1P() {
    sp_->WallIndex(kMenuWall);
    sp_->PaintWall();
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 20, 20, 600, 440);
}

void clsField::PaintSelectBase2P() {
    sp_->WallIndex(kMenuWall);
    sp_->PaintWall();
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 20, 40, 280, 400);
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 340, 40, 280, 400);
}

void clsField::PaintSelectA(const clsRequire& cREQ) {
    const int32_t cur = cREQ.CurIndex(0);
    PaintLevelPanel(cur == 0, true, cREQ.CurLV(0), 130, 40);
    // With nothing but Normal open there is no mode to choose, and the music panel moves up.
    const bool hasModes = cREQ.CurMode() != -1;
    const int32_t mode = hasModes ? cREQ.CurMode() : 0;
    if (hasModes) PaintModePanel(cur == 1, mode, 130, 110);
    PaintMusicPanel(cur == 2, true, cREQ.CurMusic(), 130, hasModes ? 180 : 145);
    const int32_t oldMode = cREQ.OldMode() == -1 ? 0 : cREQ.OldMode();
    const bool entered = cREQ.OldGame() == clsRequire::GAME_TYPE_A && oldMode == mode;
    PaintRecordsA(mode, entered ? cREQ.OldRank() - 1 : -1);
    PaintReplayHint();
    sp_->Flip();
}

void clsField::PaintSelectB(const clsRequire& cREQ) {
    const int32_t cur = cREQ.CurIndex(0);
    const int32_t level = cREQ.CurLV(0), hazard = cREQ.CurHazard(0);
    PaintLevelPanel(cur == 0, true, level, 130, 40);
    PaintHazardPanel(cur == 1, true, hazard, 130, 110);
    PaintMusicPanel(cur == 2, true, cREQ.CurMusic(), 130, 180);
    const bool entered =
        cREQ.OldGame() == clsRequire::GAME_TYPE_B && cREQ.OldLevel() == level && cREQ.OldHazard() == hazard;
    PaintRecordsB(level, hazard, entered ? cREQ.OldRank() - 1 : -1);
    PaintEmblems(level);
    PaintReplayHint();
    sp_->Flip();
}

// Above the frame's bottom line (y 460), descenders and all, clear of it by two rows.
void clsField::PaintReplayHint() {
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, G_Basic::Tr(ReplayTexts::kHint), 40, 458 - sp_->LineHeight(9),
                     9);
}

void clsField::PaintSelect2P(const clsRequire& cREQ) {
    for (int32_t p : {0, 1}) {
        const int32_t x = 40 + 320 * p;
        PaintLevelPanel(cREQ.CurIndex(p) == 0, false, cREQ.CurLV(p), x, 80);
        PaintHazardPanel(cREQ.CurIndex(p) == 1, false, cREQ.CurHazard(p), x, 154);
    }
    // The shared settings stand in the first player's column.
    PaintLinePanel(cREQ.CurIndex(0) == 2, false, cREQ.CurLine(), 40, 228);
    PaintMusicPanel(cREQ.CurIndex(0) == 3, false, cREQ.CurMusic(), 40, 302);
    PaintOpponentPanel(cREQ.CurIndex(0) == clsRequire::OPPONENT_SECTION, cREQ.CurComputer());
    PaintNetHint();
    sp_->Flip();
}

// In the second player's column, set with the first player's keys: a person (the dash) or the
// computer at strength 1..9, said in words below.
void clsField::PaintOpponentPanel(bool isActive, int32_t computer) {
    static constexpr std::array<std::string_view, 10> kOpponents = {"-", "1", "2", "3", "4",
                                                                    "5", "6", "7", "8", "9"};
    PaintSelector(isActive, false, "COM", kOpponents, computer, 360, 228, 1);
    const int32_t type = isActive ? clsSP::BOXTYPE_ENABLE : clsSP::BOXTYPE_DISABLE;
    const std::string said = computer > 0
                                 ? G_Basic::Tr("2P はコンピュータ 強さ") + " " + std::to_string(computer)
                                 : G_Basic::Tr("2P は人が操作します");
    sp_->PaintString(type, said, 360, 258, 10);
}

// The title centred in its box.
void clsField::PaintPanelTitle(bool isActive, bool isLarge, std::string_view title, int32_t x, int32_t y) {
    const int32_t type = isActive ? clsSP::BOXTYPE_ENABLE : clsSP::BOXTYPE_DISABLE;
    const int32_t size = isLarge ? 12 : 9, w = isLarge ? kLargeTitleW : kSmallTitleW;
    const int32_t left = isLarge ? x - 15 - w : x, top = isLarge ? y + 8 : y - 22;
    sp_->PaintBoxArea(type, left, top, w, isLarge ? kLargeTitleH : kSmallTitleH);
    sp_->PaintString(type, title, left + (w - sp_->TextWidth(title, size)) / 2, top + (isLarge ? 5 : 2),
                     size);
}

void clsField::PaintSelector(bool isActive, bool isLarge, std::string_view title,
                             std::span<const std::string_view> labels, int32_t selected, int32_t x, int32_t y,
                             int32_t labelStyle) {
    PaintPanelTitle(isActive, isLarge, title, x, y);
    const int32_t pitch = isLarge ? 40 : 24, side = isLarge ? 38 : 22;
    // Label size and offsets by style 1 and 2; the roomy style centres two half-width cells of
    // 9 pixels in a small box, leaving a margin all round.
    int32_t size = isLarge ? 24 : 16;
    int32_t dx = labelStyle == 1 ? (isLarge ? 10 : 5) : (isLarge ? 2 : -1);
    int32_t dy = isLarge ? 3 : (labelStyle == 1 ? 2 : 1);
    if (labelStyle == kRoomyLabels) size = 12, dx = 2, dy = 3;
    for (int32_t i = 0; i < static_cast<int32_t>(labels.size()); ++i) {
        const int32_t type = OptionBox(isActive, i == selected);
        const int32_t left = x + pitch * i;
        sp_->PaintBoxArea(type, left, y, side, side);
        if (labelStyle >= 1 && labelStyle <= kRoomyLabels)
            sp_->PaintString(type, labels[static_cast<size_t>(i)], left + dx, y + dy, size);
    }
}

void clsField::PaintLevelPanel(bool isActive, bool isLarge, int32_t level, int32_t x, int32_t y) {
    const bool high = level >= 10;
    PaintSelector(isActive, isLarge, "LEVEL", high ? kHighLevels : kLowLevels, level % 10, x, y,
                  high ? 2 : 1);
}

void clsField::PaintHazardPanel(bool isActive, bool isLarge, int32_t hazard, int32_t x, int32_t y) {
    PaintSelector(isActive, isLarge, "HAZARD", std::span(kLowLevels).first(6), hazard, x, y, 1);
}

void clsField::PaintMusicPanel(bool isActive, bool isLarge, int32_t music, int32_t x, int32_t y) {
    PaintSelector(isActive, isLarge, "MUSIC", kMusic, music, x, y, 2);
}

void clsField::PaintLinePanel(bool isActive, bool isLarge, int32_t line, int32_t x, int32_t y) {
    // Three two-digit goals and a sign in a row of small boxes read as one number at full size.
    PaintSelector(isActive, isLarge, "LINE", kLines, line, x, y, isLarge ? 2 : kRoomyLabels);
}

// An unopened mode shows an empty box.
void clsField::PaintModePanel(bool isActive, int32_t mode, int32_t x, int32_t y) {
    PaintPanelTitle(isActive, true, "MODE", x, y);
    const int32_t open = score_->GetModeA();
    for (int32_t e = 0; e < static_cast<int32_t>(kModeLabels.size()); ++e) {
        const int32_t type = OptionBox(isActive, e == mode);
        const int32_t left = x + 80 * e;
        sp_->PaintBoxArea(type, left, y, 78, 38);
        const ModeLabel& label = kModeLabels[static_cast<size_t>(e)];
        if (label.openBit != 0 && (open & label.openBit) == 0) continue;
        for (const ModeLine& line : label.lines)
            if (!line.text.empty()) sp_->PaintString(type, line.text, left + line.dx, y + line.dy, line.size);
    }
}

void clsField::PaintRecordsA(int32_t mode, int32_t highlight) {
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 70, 250, 500, 185);
    for (int32_t c : {0, 260}) {
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, "Rank", c + 77, 258, 10);
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, "Score", c + 170, 258, 10);
        sp_->PaintString(clsSP::BOXTYPE_DISABLE, "Line", c + 260, 258, 10);
    }
    for (int32_t r = 0; r < static_cast<int32_t>(kRankNames.size()); ++r) {
        const int32_t c = (r / 5) * 260, y = 285 + 31 * (r % 5);
        const int32_t type = RowColour(r, highlight);
        sp_->PaintString(type, kRankNames[static_cast<size_t>(r)], c + 70, y, 16);
        sp_->PaintString(type, NumberText(score_->GetScoreA(r, mode), 8), c + 130, y, 16);
        sp_->PaintString(type, NumberText(score_->GetLineA(r, mode), 4), c + 245, y, 16);
    }
}

void clsField::PaintRecordsB(int32_t level, int32_t hazard, int32_t highlight) {
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 150, 240, 195, 129);
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, "Rank", 172, 248, 10);
    sp_->PaintString(clsSP::BOXTYPE_DISABLE, "Score", 265, 248, 10);
    for (int32_t r = 0; r < 3; ++r) {
        const int32_t y = 275 + 33 * r;
        const int32_t type = RowColour(r, highlight);
        // The rank names without the blank the ten-row table aligns them with.
        sp_->PaintString(type, kRankNames[static_cast<size_t>(r)].substr(1), 170, y, 16);
        sp_->PaintString(type, NumberText(score_->GetScoreB(r, level, hazard), 8), 230, y, 16);
    }
    sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, 370, 334, 80, 35);
    sp_->PaintString(clsSP::BOXTYPE_OTHER, NumberText(score_->GetTotalB(level), 3, "×"), 370, 340, 20);
}

void clsField::PaintEmblems(int32_t level) {
    const int32_t bits = score_->GetEmblemB(level);
    for (int32_t j = 0; j < 5; ++j) {
        const int32_t x = 65 + 102 * j;
        sp_->PaintBoxArea(clsSP::BOXTYPE_DISABLE, x, 385, 100, 60);
        sp_->PaintTexture(EmblemTexture(bits, j), x, 385);
    }
}
