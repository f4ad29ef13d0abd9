// Music by media command texts: opening, playing, stopping, closing and the status queries.
#include "sound/MCIMusic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/G_Basic.h"
#include "host/MediaLayer.h"
#include "sound/FreeEntry.h"

namespace {
// Used by both SendCommand and MCIError, so replies and error texts are cut to the same 254
// characters.
constexpr size_t kReplyBuffer = 255;

// The last n characters of s in lower case; a string shorter than n is taken whole, so "a.WAV"
// with n 4 gives ".wav" and "ab" gives "ab", and passing s.size() lowercases all of s.
std::string LowerTail(const std::string& s, size_t n) {
    std::string tail = s.size() >= n ? s.substr(s.size() - n) : s;
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

// Pads to at least two digits, so 7 gives "07" and 42 gives "42", while a third digit is kept;
// Take builds aliases such as "MCIMUSIC07" from it.
std::string TwoDigits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}
} // namespace

MCIMusic::~MCIMusic() {
    // Entries that are not open return early through Ready, so only open ones are sent Stop and
    // Close.
    for (int32_t i = 1; i <= MAX_ENTRY; ++i)
        MusicClose(i);
}

std::string MCIMusic::SendCommand(const std::string& command) {
    std::string reply;
    // Every command overwrites lastError_, so callers read it right after the command they care
    // about; of a Stop followed by a Close only the Close's code remains.
    lastError_ = G_Basic::host().Media().SendString(command, reply);
    // The reply buffer holds 255 characters, the last one its terminating NUL.
    const size_t end = std::min(reply.find('\0'), kReplyBuffer - 1);
    return reply.substr(0, end);
}

std::string MCIMusic::OpenText(const Entry& entry) const {
    if (entry.builtIn) return "Open \"" + entry.path + "\" type builtin alias " + entry.alias;
    // The type comes from the last four characters, case ignored: "Song.MID" gets MPEGVideo, and
    // any other extension sends no type at all.
    const std::string ext = LowerTail(entry.path, 4);
    std::string type;
    if (ext == ".wav")
        type = " type waveaudio";
    else if (ext == ".mp3" || ext == ".mid")
        type = " type MPEGVideo";
    else if (ext == ".wma")
        type = " type MPEGVideo2";
    return "Open \"" + entry.path + "\"" + type + " alias " + entry.alias;
}

std::string MCIMusic::QueryCurrent(Query query) {
    static constexpr const char* kItems[] = {" position", " mode", " tempo", " length"};
    // kItems follows the order of Query, so the two must stay in step; callers first check that
    // currentIndex_ is not 0, since entry 0 is unused and its alias empty.
    return SendCommand("Status " + At(currentIndex_).alias + kItems[static_cast<int>(query)]);
}

// The decimal number the reply starts with, rounded; 0 when there is none.
int32_t MCIMusic::NumberOf(const std::string& reply) const {
    const char* text = reply.c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // A reply with no leading number, or one that reads as infinity or NaN, gives 0.
    if (end == text || !std::isfinite(value)) return 0;
    // Clamping before llround keeps the result within int32_t: "3000000000" gives 2147483647, and
    // "12.5" rounds away from zero to 13.
    return static_cast<int32_t>(std::llround(std::clamp(value, -2147483648.0, 2147483647.0)));
}

int32_t MCIMusic::music_Length() {
    if (currentIndex_ == 0) return -1;
    return NumberOf(QueryCurrent(Query::Length));
}

int32_t MCIMusic::music_Tempo() {
    // Only entries whose path ended in ".mid" when Take ran are KIND_MIDI.
    if (currentIndex_ == 0 || At(currentIndex_).kind != KIND_MIDI) return -1;
    return NumberOf(QueryCurrent(Query::Tempo));
}

std::string MCIMusic::music_Status() {
    if (currentIndex_ == 0) return "";
    return QueryCurrent(Query::Mode);
}

bool MCIMusic::music_IsPlaying() {
    std::string status = music_Status();
    // The whole reply is lowercased, so "Playing" also matches; the empty status when nothing is
    // current gives false.
    return LowerTail(status, status.size()) == "playing";
}

int32_t MCIMusic::music_Position() {
    if (currentIndex_ == 0) return -1;
    return NumberOf(QueryCurrent(Query::Position));
}

int32_t MCIMusic::GetFreeNumber() const {
    return FreeEntry(entries_);
}

bool MCIMusic::ChangeAlias(int32_t Index, const std::string& mAlias) {
    if (!Valid(Index) || mAlias.empty()) return false;
    Entry& entry = At(Index);
    // The open command fixes the alias, so it can change only between loading and opening.
    if (!entry.inUse || entry.open) return false;
    entry.alias = mAlias;
    return true;
}

void MCIMusic::LoadFromFile(int32_t Index, const std::string& fPath) {
    if (!Valid(Index)) return;
    std::error_code ec;
    // The error_code form reports a missing or non-regular file in ec instead of throwing; such a
    // file, or an empty one, leaves the entry as it was.
    const uintmax_t length = std::filesystem::file_size(fPath, ec);
    if (ec || length == 0) return;
    Take(Index, fPath, false);
}

void MCIMusic::LoadBuiltIn(int32_t Index, const std::string& name) {
    if (Valid(Index) && !name.empty()) Take(Index, name, true);
}

void MCIMusic::Take(int32_t Index, const std::string& path, bool builtIn) {
    Entry& entry = At(Index);
    entry.path = path;
    // Kind, alias and state are set afresh on each load; entry 5 gets the alias "MCIMUSIC05" and
    // counts as not open.
    entry.kind = LowerTail(path, 4) == ".mid" ? KIND_MIDI : KIND_OTHER;
    entry.builtIn = builtIn;
    entry.alias = "MCIMUSIC" + TwoDigits(Index);
    entry.inUse = true;
    entry.open = false;
}

bool MCIMusic::MusicOpen(int32_t Index) {
    if (!Valid(Index)) return false;
    Entry& entry = At(Index);
    if (!entry.inUse) {
        lastError_ = 0; // nothing was asked, so no earlier command's error may be reported for it
        return false;
    }
    if (entry.path.find('"') != std::string::npos) {
        lastError_ = MediaLayer::ERR_BAD_FILE_NAME;
        return false;
    }
    SendCommand(OpenText(entry));
    // Only the Open decides success; the code of the following Set command stays in lastError_ but
    // cannot fail the open.
    if (lastError_ != 0) return false;
    // Milliseconds are set after each open, so positions and lengths are in milliseconds until
    // SetTimeFormat changes this.
    SendCommand("Set " + entry.alias + " time format milliseconds");
    // The opened entry becomes current, so the queries refer to it even before it plays.
    currentIndex_ = Index;
    entry.open = true;
    return true;
}

bool MCIMusic::Ready(int32_t Index) {
    if (!Valid(Index)) return false;
    if (!At(Index).open) lastError_ = 0;
    return At(Index).open;
}

bool MCIMusic::MusicPlay(int32_t Index, bool repeat) {
    if (!Ready(Index)) return false;
    // "from 0" starts at the beginning even after a stop part way through.
    SendCommand("Play " + At(Index).alias + (repeat ? " from 0 repeat" : " from 0 notify"));
    if (lastError_ != 0) return false;
    // Only a play that succeeded moves the current entry.
    currentIndex_ = Index;
    return true;
}

bool MCIMusic::MusicStop(int32_t Index) {
    if (!Ready(Index)) return false;
    SendCommand("Stop " + At(Index).alias);
    return lastError_ == 0;
}

bool MCIMusic::MusicClose(int32_t Index) {
    if (!Ready(Index)) return false;
    Entry& entry = At(Index);
    SendCommand("Stop " + entry.alias);
    // Only the result of the Close is checked; that of the Stop is overwritten.
    SendCommand("Close " + entry.alias);
    if (lastError_ != 0) return false;
    // The current entry is cleared whichever entry was closed.
    currentIndex_ = 0;
    entry.inUse = false;
    entry.open = false;
    return true;
}

bool MCIMusic::SetTimeFormat(int32_t Index, int32_t modes) {
    if (!Valid(Index) || !At(Index).open) return false;
    if (modes == TIMEFORMAT_CTIME)
        SendCommand("Set " + At(Index).alias + " time format milliseconds");
    else if (modes == TIMEFORMAT_MTIME)
        SendCommand("Set " + At(Index).alias + " time format song pointer");
    else
        return false;
    return lastError_ == 0;
}

std::string MCIMusic::MCIError() const {
    if (lastError_ == 0) return "";
    std::string text = G_Basic::host().Media().ErrorString(lastError_);
    // Cut in the same way as replies in SendCommand.
    return text.substr(0, std::min(text.find('\0'), kReplyBuffer - 1));
}
