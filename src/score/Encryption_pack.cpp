// The codec's byte packer: runs of equal bytes and of repeated byte pairs.
#include "score/Encryption.h"

#include <algorithm>

#include "base/G_Basic.h"

// The packed stream is read in two states. In the literal state a byte stands for itself,
// except 0x66 X Y N (the pair X Y, N times) and 0x88 X N (X, N times, then the run state). In the
// run state 0x88 returns to the literal state and anything else is X N. The packer never writes
// a 0x66 or 0x88 run as an X N unit: it leaves the run state first and opens the run with 0x88,
// so its output reads back alike whether or not an unpacker looks for 0x66 before its state.
namespace {

constexpr uint8_t kPair = 0x66;
constexpr uint8_t kRun = 0x88;
constexpr size_t kMaxCount = 255;

// Equal bytes from a on, 1 to 255.
size_t RunLength(const std::vector<uint8_t>& in, size_t a) {
    size_t k = 1;
    while (a + k < in.size() && k < kMaxCount) {
        G_Basic::DoEvents();
        if (in[a + k] != in[a]) break;
        ++k;
    }
    return k;
}

// Twice the number of times the pair at a repeats back to back from a on, up to 510; 0 at the
// last byte, where there is no pair.
size_t PairLength(const std::vector<uint8_t>& in, size_t a) {
    if (a + 1 >= in.size()) return 0;
    size_t j = 2;
    while (j < 2 * kMaxCount && a + j + 1 < in.size()) {
        G_Basic::DoEvents();
        if (in[a + j] != in[a] || in[a + j + 1] != in[a + 1]) break;
        j += 2;
    }
    return j;
}

} // namespace

bool Encryption::Compress(const std::vector<uint8_t>& baseBytes, std::vector<uint8_t>& compBytes) {
    if (baseBytes.empty()) return false;
    std::vector<uint8_t> out;
    bool runState = false;
    for (size_t a = 0; a < baseBytes.size();) {
        G_Basic::DoEvents();
        const uint8_t x = baseBytes[a];
        const size_t k = RunLength(baseBytes, a);
        const size_t j = PairLength(baseBytes, a);
        if (k >= 4 || x == kRun || x == kPair) {
            if (!runState) {
                out.push_back(kRun);
                runState = true;
            } else if (x == kRun || x == kPair) {
                out.insert(out.end(), {kRun, kRun});
            }
            out.insert(out.end(), {x, static_cast<uint8_t>(k)});
            a += k;
            continue;
        }
        if (runState) {
            out.push_back(kRun);
            runState = false;
        }
        if (j < 4) {
            out.push_back(x);
            a += 1;
        } else {
            out.insert(out.end(), {kPair, x, baseBytes[a + 1], static_cast<uint8_t>(j / 2)});
            a += j;
        }
    }
    compBytes = std::move(out);
    return true;
}

bool Encryption::DeCompress(std::vector<uint8_t>& baseBytes, const std::vector<uint8_t>& compBytes,
                            int32_t bufferSize) {
    if (bufferSize == 0) {
        G_Basic::MsgBox("Debug: No BufferSize.", "Encryption");
        return false;
    }
    if (bufferSize < 0 || compBytes.empty()) return false;
    const size_t workArea = 3 * static_cast<size_t>(bufferSize) + 1;
    std::vector<uint8_t> out;
    out.reserve(std::min(workArea, 4 * compBytes.size()));
    // Append count copies of a byte or a pair (none for a count of 0); false when they would pass
    // the work area.
    auto emit = [&](uint8_t x, size_t count) {
        if (out.size() + count > workArea) return false;
        out.insert(out.end(), count, x);
        return true;
    };
    auto emitPair = [&](uint8_t x, uint8_t y, size_t count) {
        if (out.size() + 2 * count > workArea) return false;
        for (size_t i = 0; i < count; ++i) {
            out.push_back(x);
            out.push_back(y);
        }
        return true;
    };
    const size_t size = compBytes.size();
    bool runState = false;
    for (size_t i = 0; i < size;) {
        G_Basic::DoEvents();
        const uint8_t b = compBytes[i];
        bool ok = true;
        if (runState && b == kRun) {
            runState = false;
            i += 1;
        } else if (runState) {
            ok = i + 1 < size && emit(b, compBytes[i + 1]);
            i += 2;
        } else if (b == kPair) {
            ok = i + 3 < size && emitPair(compBytes[i + 1], compBytes[i + 2], compBytes[i + 3]);
            i += 4;
        } else if (b == kRun) {
            ok = i + 2 < size && emit(compBytes[i + 1], compBytes[i + 2]);
            runState = true;
            i += 3;
        } else {
            ok = emit(b, 1);
            i += 1;
        }
        if (!ok) return false;
    }
    baseBytes = std::move(out);
    return true;
}
