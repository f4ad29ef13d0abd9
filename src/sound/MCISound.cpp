// Sound effects from memory, one at a time.
#include "sound/MCISound.h"

#include <algorithm>

#include "base/G_Basic.h"
#include "host/MediaLayer.h"
#include "host/RegularFile.h"
#include "sound/FreeEntry.h"

namespace {
// Far above any sound effect; the same bound as the whole sound archive.
constexpr size_t kLargestSound = 64u << 20;
} // namespace

MCISound::~MCISound() {
    SoundStop();
}

void MCISound::Looped(int32_t Index, bool isloop) {
    if (!Valid(Index)) return;
    uint32_t& flags = entries_[static_cast<size_t>(Index)].flags;
    flags = isloop ? (flags | MediaLayer::SND_LOOP) : (flags & ~MediaLayer::SND_LOOP);
}

int32_t MCISound::GetFreeNumber() const {
    return FreeEntry(entries_);
}

void MCISound::Load(int32_t Index, std::vector<uint8_t> image) {
    Entry& entry = entries_[static_cast<size_t>(Index)];
    entry.image = std::move(image);
    entry.flags = MediaLayer::SND_ASYNC | MediaLayer::SND_MEMORY;
    entry.inUse = true;
}

void MCISound::LoadFromBinary(int32_t Index, const std::vector<uint8_t>& data, int32_t length) {
    if (!Valid(Index)) return;
    const size_t n = std::min(data.size(), static_cast<size_t>(std::max(length, 0)));
    Load(Index, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n)));
}

void MCISound::LoadFromFile(int32_t Index, const std::string& fPath) {
    if (!Valid(Index) || fPath.empty()) return;
    // Read errors are ignored; so are paths that are no regular file and files larger than any
    // sound, which are not read.
    RegularFile::Error error = 0;
    auto image = RegularFile::ReadWhole(fPath, kLargestSound, error);
    if (image && !image->empty()) Load(Index, std::move(*image));
}

void MCISound::SoundPlay(int32_t Index) {
    if (!Valid(Index)) return;
    const Entry& entry = entries_[static_cast<size_t>(Index)];
    if (entry.inUse) G_Basic::host().Media().PlaySound(entry.image, entry.flags);
}

void MCISound::SoundStop() {
    G_Basic::host().Media().PlaySound({}, MediaLayer::SND_ASYNC | MediaLayer::SND_MEMORY);
}
