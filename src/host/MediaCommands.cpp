// Parsing and running the media command texts.
#include "host/MediaCommands.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "host/EmbeddedAssets.h"
#include "host/RegularFile.h"

namespace {

// The cast to unsigned char keeps bytes above 127, such as UTF-8 in paths, from reaching tolower
// as negative values.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Blank-separated words; a word in double quotes keeps its blanks. False on an unclosed quote.
bool Split(const std::string& text, std::vector<std::string>& words) {
    // Example: `open "a b.mid" alias x` gives open, a b.mid, alias, x. A quote opens a quoted word
    // only at the start of a word, so in ab"c it stays part of the word.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) return false;
            words.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return true;
}

bool ParseNumber(const std::string& word, int64_t& value) {
    // At most 12 digits keeps value below 10^12, so it cannot overflow; signs, blanks and empty
    // words are refused.
    if (word.empty() || word.size() > 12) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The first tempo of a standard MIDI file in beats per minute; 120 (the MIDI default) when the
// start of the file names none. Only MIDI data bytes follow a tempo event's FF 51 03 marker.
// Music streams from its file, but the synthesizer reads a MIDI file whole; files larger than
// any real one of their kind are refused before they are handed on.
constexpr uintmax_t kLargestMusic = uintmax_t{1} << 30;
// kLargestMusic is 1 GiB and kLargestMidi 16 MiB.
constexpr uintmax_t kLargestMidi = uintmax_t{16} << 20;

int32_t MidiTempo(std::span<const char> bytes) {
    // The scan starts past the 14-byte MThd header, and i + 6 <= size keeps the marker and the
    // three tempo bytes inside. Example: FF 51 03 07 A1 20 is 500000 µs a beat, and (60000000 +
    // 250000) / 500000 = 120, rounded to the nearest.
    for (size_t i = 14; i + 6 <= bytes.size(); ++i) {
        if (static_cast<uint8_t>(bytes[i]) != 0xFF || bytes[i + 1] != 0x51 || bytes[i + 2] != 0x03) continue;
        const uint32_t micros = (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 3])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 4])) << 8) |
                                static_cast<uint8_t>(bytes[i + 5]);
        // A zero tempo would divide by zero, so the scan stops and the default 120 is returned.
        if (micros == 0) break;
        return static_cast<int32_t>((60'000'000 + micros / 2) / micros);
    }
    return 120;
}

int32_t ReadMidiTempo(const std::string& path) {
    // Only the first 64 KiB are read, so a tempo placed later gives 120; a short or unreadable
    // file yields fewer bytes, as gcount reports.
    constexpr size_t kScan = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(kScan);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return MidiTempo(bytes);
}

bool IsMidi(std::span<const char> head) {
    // Only four bytes are compared, so the literal's closing NUL plays no part.
    return head.size() >= 4 && std::equal(head.begin(), head.begin() + 4, "MThd");
}

bool IsMidi(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    // A missing file or one under four bytes gives gcount below 4, so it is not MIDI.
    in.read(head, 4);
    return IsMidi(std::span<const char>(head, static_cast<size_t>(in.gcount())));
}

} // namespace

uint32_t MediaCommands::SendString(const std::string& command, std::string& reply) {
    reply.clear();
    std::vector<std::string> words;
    // An unclosed quote is a syntax error; a blank command yields no words and is an unknown
    // command.
    if (!Split(command, words)) return ERR_BAD_SYNTAX;
    if (words.empty()) return ERR_UNKNOWN_COMMAND;
    const std::string verb = Lower(words[0]);
    if (verb == "open") return Open(words);
    if (verb != "play" && verb != "stop" && verb != "close" && verb != "status" && verb != "set")
        return ERR_UNKNOWN_COMMAND;
    if (words.size() < 2) return ERR_BAD_SYNTAX;
    const auto found = aliases_.find(Lower(words[1]));
    if (found == aliases_.end()) return ERR_NO_SUCH_ALIAS;
    OpenFile& file = found->second;
    if (verb == "play") return Play(file, words);
    if (verb == "status") return Status(file, words, reply);
    if (verb == "set") return Set(file, words);
    // stop and close take only the alias; close stops the track first, then closes it and frees
    // the alias for a later open.
    if (words.size() != 2) return ERR_BAD_SYNTAX;
    StopTrack(file.track);
    if (verb == "close") {
        CloseTrack(file.track);
        aliases_.erase(found);
    }
    return ERR_NONE;
}

uint32_t MediaCommands::Open(const std::vector<std::string>& words) {
    // Options come in pairs, type and alias, in any order; a repeated one overrides the earlier,
    // and without alias the path itself is the alias.
    if (words.size() < 2 || words[1].empty()) return ERR_BAD_SYNTAX;
    const std::string& path = words[1];
    std::string type;
    std::string alias = path;
    for (size_t i = 2; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return ERR_BAD_SYNTAX;
        const std::string key = Lower(words[i]);
        if (key == "type")
            type = Lower(words[i + 1]);
        else if (key == "alias")
            alias = words[i + 1];
        else
            return ERR_BAD_SYNTAX;
    }
    // Aliases are stored lower-cased, so "Music" and "music" clash; an alias in use is refused
    // before any file is opened.
    if (aliases_.count(Lower(alias))) return ERR_ALIAS_IN_USE;
    OpenFile file;
    const uint32_t result = type == "builtin" ? OpenBuiltIn(path, file) : OpenFromDisk(path, type, file);
    if (result != ERR_NONE) return result;
    aliases_[Lower(alias)] = file;
    return ERR_NONE;
}

uint32_t MediaCommands::OpenFromDisk(const std::string& path, const std::string& type, OpenFile& file) {
    RegularFile::Error error = 0;
    const auto size = RegularFile::Size(path, error);
    // Every failure of Size is reported as file not found, whatever its error.
    if (!size) return ERR_FILE_NOT_FOUND;
    // The type is only checked; whether the file is MIDI is decided by its first bytes.
    if (!type.empty() && type != "waveaudio" && type != "mpegvideo" && type != "sequencer")
        return ERR_UNSUPPORTED_TYPE;
    file.midi = IsMidi(path);
    // A MIDI file is read whole by the synthesizer, hence its smaller limit.
    if (*size > (file.midi ? kLargestMidi : kLargestMusic)) return ERR_NOT_PLAYABLE;
    const uint32_t result = OpenTrack(path, file.track);
    if (result == ERR_NONE && file.midi) file.tempo = ReadMidiTempo(path);
    return result;
}

uint32_t MediaCommands::OpenBuiltIn(const std::string& name, OpenFile& file) {
    const std::span<const unsigned char> image = EmbeddedAssets::Find(name);
    if (image.empty()) return ERR_FILE_NOT_FOUND;
    // The built-in tunes are Ogg Vorbis; the art beside them in the table is not music.
    static constexpr unsigned char kOgg[] = {'O', 'g', 'g', 'S'};
    if (image.size() < sizeof kOgg || !std::equal(kOgg, kOgg + sizeof kOgg, image.begin()))
        return ERR_NOT_PLAYABLE;
    return OpenTrack(image, name, file.track);
}

uint32_t MediaCommands::Play(OpenFile& file, const std::vector<std::string>& words) {
    int64_t from = 0;
    bool repeat = false;
    // notify is skipped, repeat loops, and from takes a number in the file's current time format,
    // converted by FromFormat; any other word is a syntax error.
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string key = Lower(words[i]);
        if (key == "notify") continue; // there is no window to notify; the mode query tells the end
        if (key == "repeat") {
            repeat = true;
            continue;
        }
        if (key != "from" || i + 1 >= words.size() || !ParseNumber(words[i + 1], from)) return ERR_BAD_SYNTAX;
        ++i;
    }
    return StartTrack(file.track, FromFormat(file, from), repeat);
}

uint32_t MediaCommands::Status(OpenFile& file, const std::vector<std::string>& words, std::string& reply) {
    if (words.size() != 3) return ERR_BAD_SYNTAX;
    const std::string item = Lower(words[2]);
    if (item == "mode")
        reply = TrackPlaying(file.track) ? "playing" : "stopped";
    else if (item == "position")
        reply = std::to_string(ToFormat(file, TrackPositionMs(file.track)));
    else if (item == "length")
        reply = std::to_string(ToFormat(file, TrackLengthMs(file.track)));
    else if (item == "tempo") {
        // Asking the tempo of a file that is not MIDI is a bad parameter, not a syntax error.
        if (!file.midi) return ERR_BAD_PARAMETER;
        reply = std::to_string(file.tempo);
    } else
        return ERR_BAD_SYNTAX;
    return ERR_NONE;
}

uint32_t MediaCommands::Set(OpenFile& file, const std::vector<std::string>& words) {
    if (words.size() < 5 || Lower(words[2]) != "time" || Lower(words[3]) != "format") return ERR_BAD_SYNTAX;
    const std::string format = Lower(words[4]);
    if (words.size() == 5 && (format == "milliseconds" || format == "ms")) {
        file.songPointer = false;
        return ERR_NONE;
    }
    // Song pointers need the MIDI tempo, so only a MIDI file may switch to them.
    if (words.size() == 6 && format == "song" && Lower(words[5]) == "pointer") {
        if (!file.midi) return ERR_BAD_PARAMETER;
        file.songPointer = true;
        return ERR_NONE;
    }
    return ERR_BAD_SYNTAX;
}

// A song pointer counts sixteenth notes: 15000 / tempo milliseconds each.
int64_t MediaCommands::ToFormat(const OpenFile& file, int32_t ms) {
    // Example: at tempo 120 a sixteenth lasts 125 ms, so 1000 ms gives 1000 * 120 / 15000 = 8; the
    // division truncates.
    if (!file.songPointer) return ms;
    return static_cast<int64_t>(ms) * file.tempo / 15000;
}

int32_t MediaCommands::FromFormat(const OpenFile& file, int64_t value) {
    // Example: 8 at tempo 120 gives 8 * 15000 / 120 = 1000 ms. A tempo from MidiTempo is at least
    // 4, since the largest 24-bit value gives (60000000 + 8388607) / 16777215 = 4, and the cap
    // keeps a large value from wrapping.
    const int64_t ms = file.songPointer ? value * 15000 / file.tempo : value;
    return static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX));
}
