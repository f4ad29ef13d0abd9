// OtherSideReplay: the tape's answers and pictures, in the play loop's terms.
#include "rules/OtherSideReplay.h"

#include "rules/clsField.h"
#include "score/clsScore.h"

namespace {

constexpr int32_t kLocal = 0;
constexpr int32_t kRemote = 1;

} // namespace

OtherSideReplay::OtherSideReplay(std::string tape, clsField& field, clsScore& score)
    : tape_(std::move(tape)), field_(field), score_(score) {}

int32_t OtherSideReplay::Answer(OtherSideTape::Ask ask) {
    const OtherSideTape::Answer answer = tape_.Next(ask);
    for (const WellPicture& picture : answer.pictures)
        Show(picture, field_, score_);
    return answer.value;
}

// The shown well's tally follows the other side's lines without owing anybody rows for them.
void OtherSideReplay::Show(const WellPicture& picture, clsField& field, clsScore& score) {
    clsMap& map = field.Maps(kRemote);
    for (int32_t row = 0; row < WellPicture::HEIGHT; ++row)
        for (int32_t col = 0; col < WellPicture::WIDTH; ++col)
            map.Grid(col + 1, row + 1) = picture.cells[static_cast<size_t>(row * WellPicture::WIDTH + col)];
    PlayerField& p = field.Players(kRemote);
    p.PieceType = picture.type;
    p.PieceTurn = picture.turn;
    p.PieceX = picture.x;
    p.PieceY = picture.y;
    p.NextType = picture.next;
    score.GameSet2P(kRemote, picture.level, picture.hazard);
    // Set rather than added to: a rematch starts the other side's count afresh.
    const int32_t more = picture.lines - score.LineCls2P(kRemote);
    if (more != 0) score.Game2p(kRemote, more);
    score.LineUps2P(kLocal, 0);
}

// The landing counts toward our goal in the tally; what it is worth goes to the other side, not
// to the shown well's debt.
void OtherSideReplay::CountSent(clsScore& score, int32_t lines) {
    score.Game2p(kLocal, lines);
    score.LineUps2P(kRemote, 0);
}
