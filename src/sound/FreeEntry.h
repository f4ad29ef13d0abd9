// FreeEntry: the search for a free entry number, shared by the sound and the music tables.
#pragma once

#include <cstddef>
#include <cstdint>

// The lowest entry number from 1 up whose entry is not in use; 0 when all are (entry 0 is never
// handed out, so 0 can mean none).
template <class Table> int32_t FreeEntry(const Table& entries) {
    for (size_t i = 1; i < entries.size(); ++i)
        if (!entries[i].inUse) return static_cast<int32_t>(i);
    return 0;
}
