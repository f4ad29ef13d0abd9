// HeldKeySource: a well's keys from this keyboard, as clsKeyCtrl holds them.
#pragma once

#include <climits>
#include <cstdint>

#include "rules/KeySource.h"

class clsKeyCtrl;

// The held-key state and locks of one player (0 or 1) of the key controller, which the window's
// key events keep up to date.
class HeldKeySource : public KeySource {
  public:
    HeldKeySource(clsKeyCtrl& key, int32_t pIdx) : key_(key), pIdx_(pIdx) {}

    Held Read(int32_t now) override;
    // The key controller learns of every change through a window event.
    int32_t NextChange(int32_t /*now*/) override { return INT32_MAX; }
    void LockAll(bool lock) override;
    void LockDown() override;
    void LockFall() override;
    // Clears both players' keys: the controller keeps them together.
    void Reset() override;

  private:
    clsKeyCtrl& key_;
    int32_t pIdx_;
};
