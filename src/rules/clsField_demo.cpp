// The attract demo: the script's 120 falling pieces, the finale's I piece and the flash of the four rows.
#include <algorithm>

#include "base/G_Basic.h"
#include "rules/DemoScriptTable.h"
#include "rules/clsField.h"

namespace {

constexpr int32_t kEntryRow = 30;
constexpr int32_t kLastScriptFrame = 130;
constexpr int32_t kFinaleFrame = 131;
constexpr int32_t kLineCheckFrame = 164;
constexpr int32_t kFlashFrame = 165;
constexpr int32_t kFinaleColumn = 14;
constexpr int32_t kAppearWait = 500;

static_assert(clsField::DEMO_PIECES == DemoScriptTable::COUNT);

// The finale's move at frames 132..163: down to row 24, stand up, down the staircase one row and
// one column at a time, then down column 20 into the gap of the base.
int32_t FinaleMove(int32_t clsCount) {
    if (clsCount == 138) return clsMap::TURN_LEFT;
    if (clsCount > 138 && clsCount < 150 && clsCount % 2 == 0) return clsMap::MOVE_RIGHT;
    return clsMap::MOVE_DOWN;
}

} // namespace

void clsField::PaintDemo(int32_t clsCount) {
    if (clsCount == 0) {
        LoadDemoScript();
        return;
    }
    if (clsCount <= kLastScriptFrame)
        PlayDemoScript(clsCount);
    else if (clsCount == kFinaleFrame)
        EnterDemoFinale();
    else if (clsCount < kLineCheckFrame)
        MoveDemoFinale(FinaleMove(clsCount));
    else if (clsCount == kLineCheckFrame)
        maps_[0].LineCheck();
    // The marked rows flash and are wiped from the middle; they are never cleared.
    PaintField(0, clsCount < kFlashFrame ? 0 : clsCount - kFlashFrame);
}

void clsField::LoadDemoScript() {
    demoScript_ = DemoScriptTable::Pieces;
    for (DemoPiece& d : demoScript_) {
        d.PieceY = kEntryRow;
        d.DemoState = DemoPiece::WAITING;
    }
}

// Piece i enters at frame i + 1; every falling piece drops one row a frame, in index order.
void clsField::PlayDemoScript(int32_t clsCount) {
    clsMap& well = maps_[0];
    for (int32_t i = 0; i < std::min(clsCount, DEMO_PIECES); ++i) {
        DemoPiece& d = demoScript_[static_cast<size_t>(i)];
        if (d.DemoState == DemoPiece::WAITING) {
            if (well.MovePiece(d.PieceType, d.PieceTurn, d.PieceX, d.PieceY, PIECE_APPEAR)) {
                d.DemoState = DemoPiece::FALLING;
            } else {
                // A script that keeps its rules never gets here; the piece tries again next frame.
                G_Basic::MsgBox("DEBUG-ERROR:APPEAR", "falKRIM");
                G_Basic::WaitFor(kAppearWait);
            }
        } else if (d.DemoState == DemoPiece::FALLING) {
            if (well.MovePiece(d.PieceType, d.PieceTurn, d.PieceX, d.PieceY, MOVE_DOWN))
                --d.PieceY;
            else
                d.DemoState = DemoPiece::AT_REST;
        }
    }
}

void clsField::EnterDemoFinale() {
    PlayerField& p = players_[0];
    p.PieceType = clsMap::TYPE_I;
    p.PieceTurn = 0;
    p.PieceX = kFinaleColumn;
    p.PieceY = kEntryRow;
    maps_[0].MovePiece(p.PieceType, p.PieceTurn, p.PieceX, p.PieceY, PIECE_APPEAR);
}

// The script keeps the path free, so every move is taken as done.
void clsField::MoveDemoFinale(int32_t arrows) {
    PlayerField& p = players_[0];
    maps_[0].MovePiece(p.PieceType, p.PieceTurn, p.PieceX, p.PieceY, arrows);
    ApplyMove(p, arrows);
}
