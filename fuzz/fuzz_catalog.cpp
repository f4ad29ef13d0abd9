// Fuzz target: the catalog reader on arbitrary bytes, as a player's lang/<code>.mo may hold.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/Catalog.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Catalog> catalog = Catalog::Parse({data, size});
    if (!catalog) return 0;
    // Every entry is one id and one text inside the bytes, so there can be no more than one per
    // eight bytes of the file.
    Require(catalog->Size() <= size / 8);
    // A text it lacks stays as it is.
    Require(catalog->Text("\x01 no such text") == "\x01 no such text");
    return 0;
}
