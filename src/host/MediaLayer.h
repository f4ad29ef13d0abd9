// The media layer of the host: media command texts and sound from memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Music is driven by command texts ("Open ... alias A", "Play A from 0 notify", "Status A mode"),
// each answered with a result code (0 = success) and a reply text; sound effects are WAV images
// played from memory on one channel, a new one replacing the one that plays.
class MediaLayer {
  public:
    // Play flags of a sound from memory, as the sound-effect player keeps them.
    static constexpr uint32_t SND_ASYNC = 1;
    static constexpr uint32_t SND_MEMORY = 4;
    static constexpr uint32_t SND_LOOP = 8;

    // Result codes of a command.
    static constexpr uint32_t ERR_NONE = 0;
    static constexpr uint32_t ERR_UNKNOWN_COMMAND = 1;
    static constexpr uint32_t ERR_BAD_SYNTAX = 2;
    static constexpr uint32_t ERR_NO_SUCH_ALIAS = 3;
    static constexpr uint32_t ERR_ALIAS_IN_USE = 4;
    static constexpr uint32_t ERR_FILE_NOT_FOUND = 5;
    static constexpr uint32_t ERR_NOT_PLAYABLE = 6;
    static constexpr uint32_t ERR_UNSUPPORTED_TYPE = 7;
    static constexpr uint32_t ERR_BAD_FILE_NAME = 8;
    static constexpr uint32_t ERR_PLAY_FAILED = 9;
    static constexpr uint32_t ERR_BAD_PARAMETER = 10;

    virtual ~MediaLayer() = default;

    // Runs one command text; a query's answer lands in reply, which is emptied otherwise.
    virtual uint32_t SendString(const std::string& command, std::string& reply) = 0;
    // The text of a result code; empty for success.
    static std::string ErrorString(uint32_t code);

    // Plays a WAV image without waiting, looping with SND_LOOP; an empty image stops the sound
    // that plays. False when nothing plays.
    virtual bool PlaySound(const std::vector<uint8_t>& image, uint32_t flags) = 0;
};
