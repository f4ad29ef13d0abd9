// Look-up of the art and music files compiled into the executable.
#include "host/EmbeddedAssets.h"

std::span<const unsigned char> EmbeddedAssets::Find(std::string_view name) {
    for (const Entry& e : Table())
        if (e.name == name) return {e.data, e.size};
    return {};
}
