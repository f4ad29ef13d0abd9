// render_tune: one built-in tune, from MIDI to a looping Ogg Vorbis file, once, at build time.
//
//   render_tune SOUNDFONT TUNE.mid OUT.ogg QUALITY
//
// FluidSynth plays the MIDI file through the soundfont as the game once did live: 44.1 kHz, the
// gain SDL_mixer gave FluidSynth at full music volume, FluidSynth's own reverb and chorus, 128
// voices. The file holds exactly one pass of the tune, from the start of its form to where the
// MIDI file ends and the form begins again, and says so in LOOPSTART/LOOPLENGTH. What still
// rings when the pass ends (released notes, reverb) is mixed into the start of the pass, as it
// would ring into the next one, so the loop joins without a seam. The same input gives the same
// bytes: one thread, a fixed stream serial number, and an encoder without randomness.
#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kGain = 1.2; // SDL_mixer's FluidSynth gain at the full music volume
constexpr int kPolyphony = 128;
constexpr int kBlock = 64; // FluidSynth's own block: the player moves on at its edges
// The ringing after the pass is followed until it is this far below full scale, for at most so long;
// its last stretch fades out, so that nothing ends abruptly.
constexpr float kSilent = 3e-5f; // about -90 dBFS
constexpr int kLongestTail = 12 * kRate;
constexpr int kTailFade = kRate / 4;
constexpr int kSerial = 0x66616c4b; // any fixed number: the stream's serial is otherwise random

struct Stereo {
    std::vector<float> left, right;
    size_t Frames() const { return left.size(); }
    void Render(fluid_synth_t* synth, int frames) {
        const size_t at = left.size();
        left.resize(at + static_cast<size_t>(frames));
        right.resize(at + static_cast<size_t>(frames));
        fluid_synth_write_float(synth, frames, left.data() + at, 0, 1, right.data() + at, 0, 1);
    }
    float Peak(size_t from) const {
        float peak = 0;
        for (size_t i = from; i < left.size(); ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "render_tune: %s\n", what.c_str());
    std::exit(1);
}

// One pass of the tune and what rings after it; the pass's length in frames.
size_t Play(const char* soundfont, const char* midi, Stereo& out) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setnum(settings, "synth.gain", kGain);
    fluid_settings_setint(settings, "synth.polyphony", kPolyphony);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, soundfont, 1) == FLUID_FAILED)
        Fail(std::string("cannot load ") + soundfont);
    fluid_player_t* player = new_fluid_player(synth);
    if (!player || fluid_player_add(player, midi) != FLUID_OK || fluid_player_play(player) != FLUID_OK)
        Fail(std::string("cannot play ") + midi);
    // The pass ends where the MIDI file does, at the start of the block whose first step takes the
    // player to the last track's end: there the form begins again. (The player itself reports the
    // end only once the last notes have died away.)
    size_t pass = 0;
    while (pass == 0) {
        const size_t before = out.Frames();
        out.Render(synth, kBlock);
        const int total = fluid_player_get_total_ticks(player);
        if (total > 0 && fluid_player_get_current_tick(player) >= total) pass = before;
        if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING && pass == 0) pass = before;
        if (out.Frames() > static_cast<size_t>(3600) * kRate) Fail(std::string(midi) + " never ends");
    }
    // What follows rings on from the pass; no "all notes off" here, which would cut drums and
    // cymbals short.
    while (out.Frames() - pass < static_cast<size_t>(kLongestTail)) {
        const size_t before = out.Frames();
        out.Render(synth, kRate / 10);
        if (out.Frames() - pass > static_cast<size_t>(kTailFade) && out.Peak(before) < kSilent) break;
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return pass;
}

// The pass with its own ringing laid over its start, faded out towards the tail's end.
void WrapTail(Stereo& sound, size_t pass) {
    const size_t tail = std::min(sound.Frames() - pass, pass);
    for (size_t i = 0; i < tail; ++i) {
        const size_t left = tail - i;
        const double fade =
            left >= kTailFade ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(left) / kTailFade);
        sound.left[i] += static_cast<float>(fade * sound.left[pass + i]);
        sound.right[i] += static_cast<float>(fade * sound.right[pass + i]);
    }
    sound.left.resize(pass);
    sound.right.resize(pass);
}

void WritePages(ogg_stream_state& stream, FILE* file, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
    }
}

void Encode(const Stereo& sound, float quality, const char* path) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kRate, quality) != 0) Fail("the encoder refuses that quality");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "LOOPSTART", "0");
    vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(sound.Frames()).c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);
    FILE* file = std::fopen(path, "wb");
    if (!file) Fail(std::string("cannot write ") + path);
    ogg_packet header, comments, books;
    vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &books);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &books);
    WritePages(stream, file, true); // the audio starts on a page of its own
    constexpr size_t kChunk = 4096;
    for (size_t at = 0;; at += kChunk) {
        const size_t n = at < sound.Frames() ? std::min(kChunk, sound.Frames() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy_n(sound.left.begin() + static_cast<long>(at), n, buffer[0]);
            std::copy_n(sound.right.begin() + static_cast<long>(at), n, buffer[1]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0: the end of the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(stream, file, false);
            }
        }
        if (n == 0) break;
    }
    WritePages(stream, file, true);
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    std::fclose(file);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!written) {
        std::remove(path);
        Fail(std::string("cannot write ") + path);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_tune SOUNDFONT TUNE.mid OUT.ogg QUALITY\n");
        return 2;
    }
    Stereo sound;
    const size_t pass = Play(argv[1], argv[2], sound);
    if (pass == 0) Fail(std::string(argv[2]) + " holds no music");
    WrapTail(sound, pass);
    Encode(sound, std::strtof(argv[4], nullptr), argv[3]);
    return 0;
}
