// The field's game members: layout of every play mode, the piece sequence, piece entry and moves.
#include "rules/clsField.h"

#include <cassert>
#include <utility>

#include "base/G_Basic.h"

namespace {

// kCell is the number of pixels per grid cell; kScreenW and kScreenH give the frame size used to
// centre wells.
constexpr int32_t kCell = 16;
constexpr int32_t kScreenW = 640;
constexpr int32_t kScreenH = 480;

struct WellSize {
    int32_t w, h;
};

// Well size per play mode, PLAYMODE_DEMO to PLAYMODE_2PLAY.
constexpr WellSize kWellSizes[] = {{40, 30}, {10, 20}, {14, 20}, {20, 20},
                                   {30, 20}, {10, 20}, {10, 20}, {10, 20}};

} // namespace

void clsField::ClassSP(clsSP* sp) {
    sp_ = sp;
    for (clsMap& map : maps_)
        map.ClassSP(sp);
}

void clsField::SetField(int32_t games, int32_t lineNum) {
    // kWellSizes is indexed by `games`, so the range check keeps the lookup in bounds.
    assert(games >= PLAYMODE_DEMO && games <= PLAYMODE_2PLAY);
    playMode_ = games;
    // Setting -1 makes the next PaintField draw the whole well again.
    paintedWell_ = -1;
    // Resetting the records sets SeqPos to 0, so the first piece is drawn from index 1.
    players_.fill(PlayerField{});
    const WellSize size = kWellSizes[games];
    LayOut(0, size.w, size.h);
    // Only the battle lays out the second well; in other modes players_[1] stays zeroed.
    if (games == PLAYMODE_2PLAY) LayOut(1, size.w, size.h);
    PaintRandomWall();
    ShuffleSequence();
    lineGoal_ = lineNum;
}

void clsField::LayOut(int32_t pIdx, int32_t w, int32_t h) {
    PlayerField& p = players_[pIdx];
    p.Rows = h;
    p.SpawnX = clsMap::SpawnX(w);
    p.FieldW = kCell * w;
    p.FieldH = kCell * h;
    // For example, a 20-row well gives (480 - 320) / 2 = 80.
    p.FieldY = (kScreenH - kCell * h) / 2;
    if (playMode_ == PLAYMODE_ULTRA)
        p.FieldX = 30;
    else if (playMode_ == PLAYMODE_2PLAY)
        p.FieldX = (pIdx == 0 ? 110 : 430) - 8 * w;
    else
        p.FieldX = (kScreenW - kCell * w) / 2;
    p.NextX = p.FieldX + p.FieldW + 20;
    p.NextY = p.FieldY;
    p.NextW = 80;
    p.NextH = 112;
    p.PanelX = p.NextX;
    p.PanelW = 80;
    p.PanelH = playMode_ == PLAYMODE_2PLAY ? 180 : 150;
    // The panel's bottom lines up with the well's: FieldY 80, FieldH 320 and PanelH 150 give
    // PanelY 250.
    p.PanelY = p.FieldY + p.FieldH - p.PanelH;
    maps_[pIdx].EraseMap(p.FieldX, p.FieldY, w, h);
}

void clsField::ShuffleSequence() {
    // The first loop fills equal runs of each type (i / perType), and the second swaps every slot
    // with one drawn from the seeded random source.
    const int32_t perType = SEQ_LENGTH / clsMap::TYPES;
    for (int32_t i = 0; i < SEQ_LENGTH; ++i)
        pieceSeq_[i] = i / perType;
    for (int32_t i = 0; i < SEQ_LENGTH; ++i)
        std::swap(pieceSeq_[i], pieceSeq_[G_Basic::RandomBelow(SEQ_LENGTH)]);
    // The copy lets NextType read index SEQ_LENGTH while SeqPos is SEQ_LENGTH - 1.
    pieceSeq_[SEQ_LENGTH] = pieceSeq_[0];
}

bool clsField::SetNewPiece(int32_t pIdx) {
    PlayerField& p = players_.at(pIdx);
    // The index wraps from 2799 to 0, so SeqPos + 1 never passes SEQ_LENGTH.
    if (++p.SeqPos >= SEQ_LENGTH) p.SeqPos = 0;
    p.PieceType = pieceSeq_[p.SeqPos];
    p.PieceTurn = 0;
    const clsMap::Position at = clsMap::EntryPosition(p.PieceType, p.SpawnX, p.Rows);
    p.PieceX = at.x;
    p.PieceY = at.y;
    p.NextType = pieceSeq_[p.SeqPos + 1];
    // The record is already updated when the grid refuses the entry.
    return maps_[pIdx].MovePiece(p.PieceType, 0, p.PieceX, p.PieceY, PIECE_APPEAR);
}

bool clsField::MoveNowBlock(int32_t pIdx, int32_t arrows) {
    PlayerField& p = players_.at(pIdx);
    // The grid moves first; on refusal the record stays untouched.
    if (!maps_[pIdx].MovePiece(p.PieceType, p.PieceTurn, p.PieceX, p.PieceY, arrows)) return false;
    ApplyMove(p, arrows);
    return true;
}

void clsField::ApplyMove(PlayerField& p, int32_t arrows) {
    clsMap::Placement at{p.PieceX, p.PieceY, p.PieceTurn};
    clsMap::Moved(arrows, at);
    p.PieceX = at.x;
    p.PieceY = at.y;
    p.PieceTurn = at.turn;
}

clsMap& clsField::SharedRuleMap(int32_t pIdx) {
    // Outside the battle, every rule operation goes to well 0 whatever pIdx is, while LineLift and
    // ExecGameover index by pIdx directly.
    return maps_.at(playMode_ == PLAYMODE_2PLAY ? pIdx : 0);
}

void clsField::SetHazard(int32_t pIdx, int32_t hz) {
    SharedRuleMap(pIdx).SetHazard(hz);
}

int32_t clsField::CheckClearLine(int32_t pIdx) {
    return SharedRuleMap(pIdx).LineCheck();
}

void clsField::LineClear(int32_t pIdx) {
    SharedRuleMap(pIdx).LineClear();
}

void clsField::LineLift(int32_t pIdx, int32_t clsNum) {
    maps_.at(pIdx).LineLift(clsNum);
}

void clsField::ExecGameover(int32_t pIdx, int32_t cnt) {
    maps_.at(pIdx).LineFill(cnt);
}
