// LocalOpponent: rows between the two wells of this machine through the battle tally.
#include "rules/LocalOpponent.h"

#include "score/clsScore.h"

void LocalOpponent::SendRows(int32_t lines) {
    score_.Game2p(pIdx_, lines);
}

int32_t LocalOpponent::TakeRows() {
    const int32_t owed = score_.LineUps2P(pIdx_);
    score_.LineUps2P(pIdx_, 0);
    return owed;
}
