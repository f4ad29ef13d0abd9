// Decoding an Ogg Vorbis tune from memory with libvorbisfile.
#include "lib/VorbisTune.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The in-memory stream libvorbisfile reads through the callbacks below. SeekTo keeps at within 0
// to bytes.size(), so ReadBytes never underflows.
struct Reader {
    std::span<const unsigned char> bytes;
    size_t at = 0;
};

// Copies as many bytes as remain, up to size times count, and returns the number of whole items,
// as fread does.
size_t ReadBytes(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<Reader*>(source);
    const size_t n = std::min(size * count, r->bytes.size() - r->at);
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
}

// Seeks from the start, the current position or the end. A target outside the data returns -1 and
// leaves the position unchanged.
int SeekTo(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                                  : static_cast<ogg_int64_t>(r->bytes.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
    r->at = static_cast<size_t>(to);
    return 0;
}

long Tell(void* source) {
    return static_cast<long>(static_cast<Reader*>(source)->at);
}

// A comment's value read as a base-10 integer, or -1 when the comment is absent.
int64_t Comment(vorbis_comment* comments, const char* key) {
    const char* value = vorbis_comment_query(comments, key, 0);
    return value ? std::strtoll(value, nullptr, 10) : -1;
}

} // namespace

std::optional<VorbisTune> VorbisTune::Decode(std::span<const unsigned char> bytes) {
    Reader reader{bytes};
    OggVorbis_File file;
    // No close callback is given, because the reader only borrows the bytes.
    const ov_callbacks callbacks{ReadBytes, SeekTo, nullptr, Tell};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return std::nullopt;
    VorbisTune tune;
    // Passing -1 asks for the current bitstream's info.
    const vorbis_info* info = ov_info(&file, -1);
    tune.rate = static_cast<int>(info->rate);
    tune.channels = info->channels;
    tune.loopStart = Comment(ov_comment(&file, -1), "LOOPSTART");
    tune.loopLength = Comment(ov_comment(&file, -1), "LOOPLENGTH");
    char buffer[4096];
    int section = 0;
    for (;;) {
        // Asks for little-endian (0), 16-bit words (2) and signed samples (1).
        const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        // Zero ends the stream and a negative value is an error; either way the decoder is cleared
        // first.
        if (n <= 0) {
            ov_clear(&file);
            if (n < 0) return std::nullopt;
            return tune;
        }
        const size_t at = tune.samples.size();
        // n bytes make n / 2 samples.
        tune.samples.resize(at + static_cast<size_t>(n) / 2);
        std::memcpy(tune.samples.data() + at, buffer, static_cast<size_t>(n) / 2 * 2);
    }
}
