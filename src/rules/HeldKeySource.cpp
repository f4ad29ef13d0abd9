// HeldKeySource: reads and locks of one player's keys in the key controller.
#include "rules/HeldKeySource.h"

#include "input/clsKeyCtrl.h"

// The time is unused; each key is the controller's held state for this player.
KeySource::Held HeldKeySource::Read(int32_t /*now*/) {
    auto down = [&](int32_t key) { return key_.IsKeyDown(pIdx_, key); };
    return {.Left = down(clsKeyCtrl::TK_LEFT),
            .Right = down(clsKeyCtrl::TK_RIGHT),
            .LTurn = down(clsKeyCtrl::TK_LTURN),
            .RTurn = down(clsKeyCtrl::TK_RTURN),
            .Down = down(clsKeyCtrl::TK_DOWN),
            .Fall = down(clsKeyCtrl::TK_FALL)};
}

// Locks and releases go straight to the controller under this player's index.
void HeldKeySource::LockAll(bool lock) {
    key_.KeyLockTotal(pIdx_, lock);
}

void HeldKeySource::LockDown() {
    key_.KeyLockDown(pIdx_);
}

void HeldKeySource::LockFall() {
    key_.KeyLockFall(pIdx_);
}

void HeldKeySource::Reset() {
    key_.InitKeyStatus();
}
