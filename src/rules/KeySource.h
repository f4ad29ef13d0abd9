// KeySource: where one well's held keys come from.
#pragma once

#include <cstdint>

// The play loop reads a well's keys only through this: once per read, the six playing keys as
// held at that moment, with the locks below already applied. What Read returns is all the loop
// learns of the keys, so a recorder that wraps a source and stores each Read with its time, and a
// source that hands the stored answers back at the same times, replay a game exactly. The loop
// reads only while the well's piece may move and the key pace allows it, at most once a pass.
class KeySource {
  public:
    struct Held {
        bool Left = false;
        bool Right = false;
        bool LTurn = false;
        bool RTurn = false;
        bool Down = false;
        bool Fall = false;
        bool operator==(const Held&) const = default;
    };

    virtual ~KeySource() = default;

    // The keys held at now (a value of the millisecond clock).
    virtual Held Read(int32_t now) = 0;
    // The next time after now at which Read may answer otherwise than it did, not counting the
    // changes a window event brings (the loop wakes for every one of those anyway). Once a read
    // found nothing to do, the loop reads again only then, after a window event, or when the well
    // has changed. A source that cannot tell says the next millisecond and is read at every
    // millisecond its pace allows; one that changes only through window events says INT32_MAX.
    virtual int32_t NextChange(int32_t now) { return now + 1; }

    // Locks the loop sets. LockAll(true) turns every key off (from a landing until the next
    // piece has entered, and through the end of a game); LockDown and LockFall turn that one key
    // off until it is released. A source that replays answers already locked may ignore them.
    virtual void LockAll(bool lock) = 0;
    virtual void LockDown() = 0;
    virtual void LockFall() = 0;
    // A new game starts: no key held, no lock.
    virtual void Reset() = 0;
};
