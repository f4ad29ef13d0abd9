// The art and music files compiled into the executable, looked up by file name.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// The table itself is generated from assets/ at build time (the tunes from assets/music/ after
// abc2midi has turned them into MIDI and render_tune into Ogg Vorbis), so the program cannot lose
// its art or its music.
class EmbeddedAssets {
  public:
    struct Entry {
        std::string_view name;
        const unsigned char* data;
        std::size_t size;
    };

    // The bytes of the named file, or an empty span when it was not embedded.
    static std::span<const unsigned char> Find(std::string_view name);

  private:
    static const std::vector<Entry>& Table();
};
