// Draws each tune as a piano roll for review: draw_music OUT_FOLDER TUNE.mid...
// Each tune becomes OUT_FOLDER/<name>.png, eight bars a row: melody orange, harmony green, bass
// blue and drums grey in a lane of their own below; thin bar lines, strong ones at the rows' ends.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/Surface.h"
#include "lib/MidiFile.h"

namespace {

constexpr int kBarsPerRow = 8;
constexpr int kBarWidth = 120;
constexpr int kLowKey = 28, kHighKey = 100; // the pitched parts' range, E1 to E7
constexpr int kKeyHeight = 3;
constexpr int kLowDrum = 35, kHighDrum = 59; // General MIDI's kit from bass drum to ride
constexpr int kDrumHeight = 3;
constexpr int kPitchedHeight = (kHighKey - kLowKey + 1) * kKeyHeight;
constexpr int kRowHeight = kPitchedHeight + 4 + (kHighDrum - kLowDrum + 1) * kDrumHeight + 12;
constexpr int kMargin = 8;
constexpr int kPercussion = 9;

// abc2midi writes the tempo in track 0 and one track a voice: melody, harmony, bass, drums.
Color PartColor(const MidiFile::Note& n) {
    if (n.channel == kPercussion) return {190, 190, 190};
    static constexpr Color kParts[] = {{255, 150, 40}, {80, 200, 90}, {70, 130, 255}};
    return kParts[std::clamp(n.track - 1, 0, 2)];
}

Surface Draw(const MidiFile& midi) {
    const double bar =
        midi.SecondsAt(static_cast<uint64_t>(midi.Division()) * midi.BeatsPerBar() * 4 / midi.BeatUnit());
    // The ends of the tracks may lie a few ticks past the last bar line.
    const int bars = std::max(1, static_cast<int>(std::ceil(midi.Length() / bar - 0.1)));
    const int rows = (bars + kBarsPerRow - 1) / kBarsPerRow;
    Surface s(2 * kMargin + kBarsPerRow * kBarWidth, 2 * kMargin + rows * kRowHeight);
    s.FillRect(0, 0, s.Width(), s.Height(), {20, 20, 28});
    const auto x = [&](double seconds) {
        const double inRow = std::fmod(seconds / bar, kBarsPerRow);
        return kMargin + static_cast<int>(inRow * kBarWidth);
    };
    const auto rowTop = [&](double seconds) {
        return kMargin + static_cast<int>(seconds / bar / kBarsPerRow) * kRowHeight;
    };
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b <= kBarsPerRow && r * kBarsPerRow + b <= bars; ++b)
            s.FillRect(kMargin + b * kBarWidth, kMargin + r * kRowHeight, 1, kRowHeight - 12,
                       b % kBarsPerRow == 0 ? Color{200, 200, 210} : Color{70, 70, 85});
    for (int r = 0; r < rows; ++r) // the border between the pitched parts and the drums
        s.FillRect(kMargin, kMargin + r * kRowHeight + kPitchedHeight + 1, kBarsPerRow * kBarWidth, 1,
                   {45, 45, 60});
    for (const MidiFile::Note& n : midi.Notes()) {
        // A note that crosses into the next row is cut at the row's end.
        const double rowEnd = (static_cast<int>(n.start / bar / kBarsPerRow) + 1) * kBarsPerRow * bar;
        const double end = std::min(n.end, rowEnd - 1e-6);
        const int left = x(n.start);
        const int width = std::max(2, x(end) - left - 1);
        int y = 0, h = 0;
        if (n.channel == kPercussion) {
            if (n.key < kLowDrum || n.key > kHighDrum) continue;
            y = kPitchedHeight + 4 + (kHighDrum - n.key) * kDrumHeight;
            h = kDrumHeight;
        } else {
            if (n.key < kLowKey || n.key > kHighKey) continue;
            y = (kHighKey - n.key) * kKeyHeight;
            h = kKeyHeight - 1;
        }
        s.FillRect(left, rowTop(n.start) + y, n.channel == kPercussion ? 4 : width, h, PartColor(n));
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw_music OUT_FOLDER TUNE.mid...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        const std::optional<MidiFile> midi = MidiFile::Read(bytes);
        const std::filesystem::path png = out / std::filesystem::path(argv[i]).stem().concat(".png");
        if (!midi || !Draw(*midi).SavePng(png.string())) {
            std::fprintf(stderr, "draw_music: cannot draw %s\n", argv[i]);
            ++failed;
            continue;
        }
        std::printf("%s: %.1f s, %.0f beats a minute, %zu notes -> %s\n", argv[i], midi->Length(),
                    midi->Tempo(), midi->Notes().size(), png.c_str());
    }
    return failed ? 1 : 0;
}
