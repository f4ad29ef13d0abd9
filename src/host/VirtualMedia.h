// The test media layer: records commands and sounds, and plays tracks in pretence.
#pragma once

#include <map>

#include "host/MediaCommands.h"

// Answers the same command texts as the real layer. A file opens when it exists and starts like
// audio (RIFF, OggS, MThd, ID3, fLaC or an MPEG frame), a built-in tune under its name; a track
// that was started plays until it is stopped or the test ends it with EndTrack (one started with
// repeat never ends). Positions and lengths are always 0.
class VirtualMedia : public MediaCommands {
  public:
    struct Sound {
        std::vector<uint8_t> image;
        uint32_t flags;
    };

    uint32_t SendString(const std::string& command, std::string& reply) override;
    bool PlaySound(const std::vector<uint8_t>& image, uint32_t flags) override;

    // What the game sent, in order; a stop of the sound effect is an empty image.
    const std::vector<std::string>& Commands() const { return commands_; }
    const std::vector<Sound>& Sounds() const { return sounds_; }
    void ClearRecords();

    // The file (or built-in tune) of the track that plays, empty when none plays.
    std::string PlayingPath() const;
    // The playing track runs out, unless it repeats.
    void EndTrack() {
        if (!repeating_) playing_ = 0;
    }

  protected:
    uint32_t OpenTrack(const std::string& path, int& track) override;
    uint32_t OpenTrack(std::span<const unsigned char> image, const std::string& name, int& track) override;
    uint32_t StartTrack(int track, int32_t fromMs, bool repeat) override;
    void StopTrack(int track) override;
    void CloseTrack(int track) override;
    bool TrackPlaying(int track) override { return track == playing_; }
    int32_t TrackPositionMs(int) override { return 0; }
    int32_t TrackLengthMs(int) override { return 0; }

  private:
    std::vector<std::string> commands_;
    std::vector<Sound> sounds_;
    std::map<int, std::string> tracks_; // open tracks and their files
    int nextTrack_ = 1;
    int playing_ = 0;
    bool repeating_ = false;
};
