// The interpreter of media command texts, over a device that plays music tracks.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "host/MediaLayer.h"

// Understands, with keywords in any letter case:
//   Open "path" [type waveaudio|MPEGVideo|sequencer] [alias A]   (MPEGVideo2, i.e. WMA, fails)
//   Open "name" type builtin alias A     (a tune carried in the executable, see EmbeddedAssets)
//   Play A [from N] [notify|repeat]      Stop A     Close A
//   Status A mode|position|length|tempo    (mode answers "playing" or "stopped")
//   Set A time format milliseconds|ms|song pointer   (song pointer for MIDI files only)
// Positions and lengths are in the alias's time format; the tempo of a MIDI file is its first
// tempo in beats per minute (120 when it names none). The device behind it plays the tracks; a
// track played with repeat starts again at its end, seamlessly, until it is stopped.
class MediaCommands : public MediaLayer {
  public:
    uint32_t SendString(const std::string& command, std::string& reply) override;

  protected:
    // The device: a track is a number it hands out when it opens a file.
    virtual uint32_t OpenTrack(const std::string& path, int& track) = 0;
    // A track from bytes that outlive it; the device may put off decoding them until it plays.
    virtual uint32_t OpenTrack(std::span<const unsigned char> image, const std::string& name, int& track) = 0;
    virtual uint32_t StartTrack(int track, int32_t fromMs, bool repeat) = 0;
    virtual void StopTrack(int track) = 0;
    virtual void CloseTrack(int track) = 0;
    virtual bool TrackPlaying(int track) = 0;
    virtual int32_t TrackPositionMs(int track) = 0;
    virtual int32_t TrackLengthMs(int track) = 0;

  private:
    struct OpenFile {
        int track = 0;
        bool midi = false;
        int32_t tempo = 120;
        bool songPointer = false;
    };

    uint32_t Open(const std::vector<std::string>& words);
    uint32_t OpenFromDisk(const std::string& path, const std::string& type, OpenFile& file);
    uint32_t OpenBuiltIn(const std::string& name, OpenFile& file);
    uint32_t Play(OpenFile& file, const std::vector<std::string>& words);
    uint32_t Status(OpenFile& file, const std::vector<std::string>& words, std::string& reply);
    uint32_t Set(OpenFile& file, const std::vector<std::string>& words);
    // Milliseconds in the file's time format and back.
    static int64_t ToFormat(const OpenFile& file, int32_t ms);
    static int32_t FromFormat(const OpenFile& file, int64_t value);

    std::map<std::string, OpenFile> aliases_; // by alias in lower case
};
