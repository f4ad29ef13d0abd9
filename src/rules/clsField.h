// clsField: the game field: both players' wells and layouts, the piece sequence, piece entry and moves.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/DemoPiece.h"
#include "rules/PlayerField.h"
#include "rules/clsMap.h"

class clsRequire;
class clsSP;
class clsScore;
struct NetHostView;
struct NetSetupView;

// The play loop and the demo drive the field; the painting members read its state. Player
// index pIdx is 0 or 1; the second well is used only in the battle.
class clsField {
  public:
    // The games value of SetField.
    static constexpr int32_t PLAYMODE_DEMO = 0;
    static constexpr int32_t PLAYMODE_NORMAL = 1;
    static constexpr int32_t PLAYMODE_WIDE = 2;
    static constexpr int32_t PLAYMODE_SUPER = 3;
    static constexpr int32_t PLAYMODE_ULTRA = 4;
    static constexpr int32_t PLAYMODE_INFINITY = 5;
    static constexpr int32_t PLAYMODE_TYPEB = 6;
    static constexpr int32_t PLAYMODE_2PLAY = 7;

    // The grid's movement codes, for callers of MoveNowBlock.
    static constexpr int32_t MOVE_LEFT = clsMap::MOVE_LEFT;
    static constexpr int32_t MOVE_RIGHT = clsMap::MOVE_RIGHT;
    static constexpr int32_t MOVE_DOWN = clsMap::MOVE_DOWN;
    static constexpr int32_t TURN_LEFT = clsMap::TURN_LEFT;
    static constexpr int32_t TURN_RIGHT = clsMap::TURN_RIGHT;
    static constexpr int32_t PIECE_APPEAR = clsMap::PIECE_APPEAR;

    // Length of the piece cycle; the sequence holds one more entry, a copy of the first, shown
    // as the next piece while the last of the cycle falls.
    static constexpr int32_t SEQ_LENGTH = 2800;

    // The two wells and the two players' records.
    clsMap& Maps(int32_t idx) { return maps_.at(idx); }
    const clsMap& Maps(int32_t idx) const { return maps_.at(idx); }
    PlayerField& Players(int32_t pIdx) { return players_.at(pIdx); }
    const PlayerField& Players(int32_t pIdx) const { return players_.at(pIdx); }
    // Piece type at index 0..SEQ_LENGTH.
    int32_t PieceSeq(int32_t i) const { return pieceSeq_.at(i); }
    int32_t PlayMode() const { return playMode_; }
    // The line target the play screen shows; 0 for none.
    int32_t LineGoal() const { return lineGoal_; }

    // Collaborators, shared and not owned; the painter goes on to both wells.
    void ClassSP(clsSP* sp);
    clsSP* ClassSP() const { return sp_; }
    void ClassScore(clsScore* score) { score_ = score; }
    clsScore* ClassScore() const { return score_; }

    // Sets up the wells, layout, wallpaper and piece sequence of a game or of a demo pass.
    void SetField(int32_t games, int32_t lineNum);
    // Brings the player's next piece in; false when a block stood in its way (top-out).
    bool SetNewPiece(int32_t pIdx);
    // Moves or turns the player's falling piece; false when refused, the record unchanged.
    bool MoveNowBlock(int32_t pIdx, int32_t arrows);

    // Row operations on a player's well. Hazard, line check and clear go to the first well in
    // every mode but the battle.
    void SetHazard(int32_t pIdx, int32_t hz);
    int32_t CheckClearLine(int32_t pIdx);
    void LineClear(int32_t pIdx);
    void LineLift(int32_t pIdx, int32_t clsNum);
    // Fills row cnt of the player's well dark: one step of the game-over curtain.
    void ExecGameover(int32_t pIdx, int32_t cnt);

    // Painting (src/render/clsField_paint.cpp), both ending with a flip: the player's well, NEXT
    // box and panel, or the demo screen, at clearing step clsCount; and the pause screen, with or
    // without the word PAUSE.
    void PaintField(int32_t pIdx, int32_t clsCount);
    void PaintPause(bool isPrintString);
    // The last screen of a battle: both wells and panels as they ended, the winner's well (0 or
    // 1) marked WIN and the other LOSE.
    void PaintBattleEnd(int32_t winner);
    // The small mark that tells a replay from a game, over the wallpaper's top left corner.
    void PaintReplayMark();

    // The attract demo: plays frame 0..360 of the scripted pass on the first well and draws it.
    // Frame 0 loads the script; the script's pieces as they stand are readable.
    static constexpr int32_t DEMO_PIECES = 120;
    void PaintDemo(int32_t clsCount);
    const std::array<DemoPiece, DEMO_PIECES>& DemoScript() const { return demoScript_; }

    // Menu screens (src/render/clsField_menu.cpp). A base painter draws the background and is
    // followed by its menu painter, which flips.
    void PaintSelectBaseTop();
    void PaintSelectTop(int32_t Index);
    void PaintSelectBase1P();
    void PaintSelectBase2P();
    void PaintSelectA(const clsRequire& cREQ);
    void PaintSelectB(const clsRequire& cREQ);
    void PaintSelect2P(const clsRequire& cREQ);
    // The one-player setup screens' line naming the keys that watch replays.
    void PaintReplayHint();

    // The network battle's screens (src/render/clsField_lobby.cpp), each ending with a flip:
    // hosting on a port with this computer's addresses; joining, with the battles found (HOST:PORT),
    // the one picked (-1: the typed address) and the typed address; connecting to an address; the
    // network battle's setup.
    void PaintNetHost(const NetHostView& view);
    void PaintNetJoin(const std::vector<std::string>& found, int32_t pick, const std::string& typed,
                      bool searching);
    void PaintNetConnect(const std::string& address);
    void PaintNetSetup(const NetSetupView& view);

    // Result tallies up to step cnt (0..6), with a flip (src/render/clsField_result.cpp).
    // PaintScoreB shows dropCnt as the drop points at step 5 and returns true when dropCnt has
    // passed the game's drop points, which are then shown instead.
    void PaintScoreA(int32_t cnt);
    bool PaintScoreB(int32_t cnt, int32_t dropCnt);

  private:
    // The well a hazard, check or clear acts on.
    clsMap& SharedRuleMap(int32_t pIdx);
    void LayOut(int32_t pIdx, int32_t w, int32_t h);
    // A wallpaper drawn at random for play (src/render/clsField_paint.cpp).
    void PaintRandomWall();
    void ShuffleSequence();
    // Updates the record of a piece after a move the grid has done.
    static void ApplyMove(PlayerField& p, int32_t arrows);

    // The demo's steps (src/rules/clsField_demo.cpp): fresh script, one frame of the script's
    // falls, and the finale piece entering and moving without looking at the results.
    void LoadDemoScript();
    void PlayDemoScript(int32_t clsCount);
    void EnterDemoFinale();
    void MoveDemoFinale(int32_t arrows);

    // Panels of the setup screens (src/render/clsField_menu.cpp). A panel is active when the
    // cursor is on it; a large one has its title to the left of 38-pixel options, a small one
    // above 22-pixel options. labelStyle 1 places one-character labels, 2 wider ones, any other
    // value draws the boxes bare.
    void PaintSelector(bool isActive, bool isLarge, std::string_view title,
                       std::span<const std::string_view> labels, int32_t selected, int32_t x, int32_t y,
                       int32_t labelStyle);
    void PaintPanelTitle(bool isActive, bool isLarge, std::string_view title, int32_t x, int32_t y);
    void PaintLevelPanel(bool isActive, bool isLarge, int32_t level, int32_t x, int32_t y);
    void PaintHazardPanel(bool isActive, bool isLarge, int32_t hazard, int32_t x, int32_t y);
    void PaintMusicPanel(bool isActive, bool isLarge, int32_t music, int32_t x, int32_t y);
    void PaintLinePanel(bool isActive, bool isLarge, int32_t line, int32_t x, int32_t y);
    void PaintModePanel(bool isActive, int32_t mode, int32_t x, int32_t y);
    // The battle's second player: a person (0) or the computer at strength 1..9.
    void PaintOpponentPanel(bool isActive, int32_t computer);
    // The record tables of the setup screens, with row `highlight` in yellow (-1 for none).
    void PaintRecordsA(int32_t mode, int32_t highlight);
    void PaintRecordsB(int32_t level, int32_t hazard, int32_t highlight);
    void PaintEmblems(int32_t level);
    // The 2P-Battle setup screen's line naming the keys that host and join a network battle.
    void PaintNetHint();
    // The background of the network screens: the one-player setup's, a title and a key line.
    void PaintNetBase(std::string_view title, std::string_view keys);

    // Both tallies (src/render/clsField_result.cpp): with the price of each clear or without,
    // showing `drops` as the drop points.
    void PaintTally(int32_t cnt, bool withPrices, int32_t drops);

    std::array<clsMap, 2> maps_;
    std::array<PlayerField, 2> players_{};
    std::array<int32_t, SEQ_LENGTH + 1> pieceSeq_{};
    std::array<DemoPiece, DEMO_PIECES> demoScript_{};
    int32_t playMode_ = PLAYMODE_DEMO;
    int32_t lineGoal_ = 0;
    clsSP* sp_ = nullptr;
    clsScore* score_ = nullptr;
    // The well PaintField drew last (-1: none since the field was set) and the back buffer's
    // stamp after it: while that stamp stands, the well's cells are still there to paint over.
    // Beside it, the NEXT piece and the panel's numbers it showed.
    int32_t paintedWell_ = -1;
    uint64_t paintedAt_ = 0;
    std::array<int32_t, 5> paintedSide_{};
};
