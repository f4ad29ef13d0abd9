// Recorded media commands and sounds, and tracks that play until they are ended.
#include "host/VirtualMedia.h"

#include <cstring>
#include <fstream>

namespace {
// Reads up to four bytes, and fewer than three (a missing, unreadable or tiny file) is never
// audio. The four-byte signatures count only when all four bytes arrived; ID3 needs three.
// Anything else must look like an MPEG frame: first byte 0xFF and the top three bits of the second
// set, so 0xFF 0xFB passes and 0xFF 0x1B fails.
bool LooksLikeAudio(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    if (in.gcount() < 3) return false;
    for (const char* magic : {"RIFF", "OggS", "MThd", "fLaC"})
        if (in.gcount() == 4 && std::memcmp(head, magic, 4) == 0) return true;
    if (std::memcmp(head, "ID3", 3) == 0) return true;
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}
} // namespace

// The text is recorded before the shared parsing in MediaCommands answers it, which ends in the
// track calls below.
uint32_t VirtualMedia::SendString(const std::string& command, std::string& reply) {
    commands_.push_back(command);
    return MediaCommands::SendString(command, reply);
}

bool VirtualMedia::PlaySound(const std::vector<uint8_t>& image, uint32_t flags) {
    sounds_.push_back({image, flags});
    // Recorded even when empty; only a non-empty image reports as played.
    return !image.empty();
}

void VirtualMedia::ClearRecords() {
    commands_.clear();
    sounds_.clear();
}

std::string VirtualMedia::PlayingPath() const {
    const auto found = tracks_.find(playing_);
    return found == tracks_.end() ? std::string() : found->second;
}

// Track numbers start at 1 and are never reused, so a playing_ of 0 means that no track plays.
uint32_t VirtualMedia::OpenTrack(const std::string& path, int& track) {
    if (!LooksLikeAudio(path)) return ERR_NOT_PLAYABLE;
    track = nextTrack_++;
    tracks_[track] = path;
    return ERR_NONE;
}

// The bytes are not looked at: a built-in tune always opens, kept under its name.
uint32_t VirtualMedia::OpenTrack(std::span<const unsigned char>, const std::string& name, int& track) {
    track = nextTrack_++;
    tracks_[track] = name;
    return ERR_NONE;
}

// The start position is ignored, and starting a track replaces whichever one played before.
uint32_t VirtualMedia::StartTrack(int track, int32_t, bool repeat) {
    playing_ = track;
    repeating_ = repeat;
    return ERR_NONE;
}

// Stopping a track that is not the playing one changes nothing.
void VirtualMedia::StopTrack(int track) {
    if (playing_ == track) playing_ = 0;
}

void VirtualMedia::CloseTrack(int track) {
    StopTrack(track);
    tracks_.erase(track);
}
