// Makes the sound archive: eleven synthesized effects, written as wave files and packed.
//   make_sounds OUT.dat [WAVE_FOLDER]   (the wave files stay in WAVE_FOLDER when it is given)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/G_Basic.h"
#include "lib/ConsoleHost.h"
#include "lib/WaveImage.h"
#include "sound/SoundArchive.h"
#include "sound/clsBGM.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mono buffer of samples in [-1, 1] that notes and noises are mixed into.
class Track {
  public:
    explicit Track(double seconds) : s_(static_cast<size_t>(seconds * kRate), 0.0) {}

    // A tone with a few harmonics, a short attack and an exponential decay; the pitch may glide
    // from hz to endHz over the note.
    void Tone(double at, double length, double hz, double amp, double decay, double endHz = 0,
              std::vector<double> harmonics = {1.0}) {
        if (endHz <= 0) endHz = hz;
        const size_t first = static_cast<size_t>(at * kRate);
        const size_t n = static_cast<size_t>(length * kRate);
        double phase = 0;
        for (size_t i = 0; i < n && first + i < s_.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f = hz * std::pow(endHz / hz, t / length);
            phase += 2 * kPi * f / kRate;
            double v = 0;
            for (size_t h = 0; h < harmonics.size(); ++h)
                v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
            const double attack = std::min(1.0, t / 0.004);
            const double release = std::min(1.0, (length - t) / 0.01); // no click at the end
            s_[first + i] += amp * v * attack * release * std::exp(-t * decay);
        }
    }

    // A burst of noise through a one-pole low-pass (smooth 0..1: higher is duller).
    void Noise(double at, double length, double amp, double decay, double smooth) {
        const size_t first = static_cast<size_t>(at * kRate);
        const size_t n = static_cast<size_t>(length * kRate);
        double low = 0;
        for (size_t i = 0; i < n && first + i < s_.size(); ++i) {
            seed_ = seed_ * 1664525u + 1013904223u; // fixed generator: the archive is the same every run
            const double white = static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0;
            low = smooth * low + (1 - smooth) * white;
            const double t = static_cast<double>(i) / kRate;
            s_[first + i] += amp * low * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.005);
        }
    }

    // Scaled so the loudest sample sits at peak (of full scale), then rounded to 16 bits.
    std::vector<int16_t> Samples(double peak) const {
        double top = 0;
        for (double v : s_)
            top = std::max(top, std::abs(v));
        const double gain = top > 0 ? peak * 32767.0 / top : 0;
        std::vector<int16_t> out;
        out.reserve(s_.size());
        for (double v : s_)
            out.push_back(static_cast<int16_t>(std::lround(v * gain)));
        return out;
    }

  private:
    std::vector<double> s_;
    uint32_t seed_ = 20061213u;
};

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

const std::vector<double> kBell = {1.0, 0.5, 0.25, 0.12};
const std::vector<double> kBrass = {1.0, 0.7, 0.5, 0.35, 0.2, 0.1};

// One sound per id, in the order of the archive.
std::vector<int16_t> Make(int id) {
    switch (id) {
    case clsBGM::SOUND_CLEAR: { // a clear jingle for a goal reached
        Track t(1.15);
        const int run[] = {72, 76, 79, 84, 79, 84};
        for (int i = 0; i < 6; ++i)
            t.Tone(i * 0.09, 0.3, Note(run[i]), 0.5, 6, 0, kBell);
        for (int n : {72, 76, 79, 84})
            t.Tone(0.54, 0.6, Note(n), 0.35, 4, 0, kBell);
        return t.Samples(0.7);
    }
    case clsBGM::SOUND_OVER: { // a falling figure for game over
        Track t(1.35);
        const int run[] = {67, 64, 60, 55};
        for (int i = 0; i < 4; ++i)
            t.Tone(i * 0.22, i == 3 ? 0.69 : 0.3, Note(run[i]), 0.5, 3, 0, kBrass);
        t.Tone(0.66, 0.69, Note(43), 0.4, 3, Note(40));
        return t.Samples(0.7);
    }
    case clsBGM::SOUND_LINEUP: { // rising rows: a low thud with a rumble
        Track t(0.3);
        t.Tone(0, 0.3, 110, 0.9, 12, 45);
        t.Noise(0, 0.12, 0.5, 30, 0.95);
        return t.Samples(0.7);
    }
    case clsBGM::SOUND_TETRA: { // four rows: a fanfare
        Track t(0.95);
        const int run[] = {67, 67, 67, 72};
        const double at[] = {0, 0.1, 0.2, 0.3};
        for (int i = 0; i < 4; ++i)
            t.Tone(at[i], i == 3 ? 0.65 : 0.09, Note(run[i]), 0.45, i == 3 ? 2.5 : 4, 0, kBrass);
        for (int n : {60, 64, 76})
            t.Tone(0.3, 0.65, Note(n), 0.3, 2.5, 0, kBrass);
        return t.Samples(0.7);
    }
    case clsBGM::SOUND_LEVELUP: { // a rising figure
        Track t(0.95);
        const int run[] = {60, 64, 67, 72, 76, 79, 84};
        for (int i = 0; i < 7; ++i)
            t.Tone(i * 0.07, i == 6 ? 0.46 : 0.16, Note(run[i]), 0.45, 5, 0, kBell);
        return t.Samples(0.7);
    }
    case clsBGM::SOUND_MOVE: { // a crisp tick
        Track t(0.03);
        t.Tone(0, 0.03, 2400, 0.6, 180);
        t.Noise(0, 0.012, 0.4, 300, 0.3);
        return t.Samples(0.45);
    }
    case clsBGM::SOUND_TURN: { // a crisp double tick, higher than the move
        Track t(0.045);
        t.Tone(0, 0.02, 3200, 0.6, 200);
        t.Tone(0.02, 0.025, 3800, 0.6, 200);
        return t.Samples(0.45);
    }
    case clsBGM::SOUND_ENTER: { // a confirming tone: two notes up
        Track t(0.2);
        t.Tone(0, 0.07, Note(79), 0.5, 8, 0, kBell);
        t.Tone(0.07, 0.13, Note(86), 0.5, 10, 0, kBell);
        return t.Samples(0.6);
    }
    case clsBGM::SOUND_LINECLEAR: { // one to three rows: a bright chime
        Track t(0.85);
        t.Tone(0, 0.85, Note(88), 0.5, 5, 0, kBell);
        t.Tone(0.06, 0.79, Note(91), 0.4, 5, 0, kBell);
        t.Tone(0.12, 0.73, Note(96), 0.35, 5, 0, kBell);
        return t.Samples(0.65);
    }
    case clsBGM::SOUND_LINEFALL: { // the rows above fall: a low thud
        Track t(0.28);
        t.Tone(0, 0.28, 90, 0.9, 16, 40);
        t.Noise(0, 0.08, 0.6, 45, 0.9);
        return t.Samples(0.7);
    }
    case clsBGM::SOUND_LAND: { // a piece lands: a short, duller tick
        Track t(0.05);
        t.Tone(0, 0.05, 700, 0.6, 90, 400);
        t.Noise(0, 0.02, 0.5, 200, 0.6);
        return t.Samples(0.5);
    }
    default:
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_sounds OUT.dat [WAVE_FOLDER]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const bool keep = argc == 3;
    const std::filesystem::path waves = keep ? std::filesystem::path(argv[2])
                                             : std::filesystem::temp_directory_path() / "falkrim-make-sounds";
    std::filesystem::create_directories(waves);
    ConsoleHost host(waves.string() + "/"); // the writer's failures are printed
    const G_Basic::HostScope hostScope{host};

    SoundArchive archive;
    archive.BufferInitialize(clsBGM::SOUND_COUNT);
    for (int id = 0; id < clsBGM::SOUND_COUNT; ++id) {
        char name[32];
        std::snprintf(name, sizeof name, "sound%02d.wav", id);
        const std::filesystem::path file = waves / name;
        const std::vector<uint8_t> image = WaveImage::FromSamples(Make(id), kRate);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        archive.SoundRead(id, file.string());
    }
    archive.SoundCompress(out.string());
    if (!keep) std::filesystem::remove_all(waves);
    std::cout << "wrote " << out.string() << " (" << std::filesystem::file_size(out) << " bytes, "
              << clsBGM::SOUND_COUNT << " sounds)\n";
    return 0;
}
