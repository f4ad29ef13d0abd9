// The sound player: effects under the hold rule, music slots, their settings and shutdown.
#include "sound/clsBGM.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/G_Basic.h"
#include "host/DataFolder.h"
#include "host/MediaLayer.h"
#include "settings/IniFiler.h"
#include "sound/SoundArchive.h"

namespace {
constexpr const char* kSection = "BGM";
constexpr const char* kBuiltInKey = "BuiltIn";

// Compares byte by byte, ignoring case; an empty prefix never matches, so an empty dataPath_
// leaves every path unchanged in IniFileSave.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
} // namespace

clsBGM::clsBGM(const std::string& appPath) : clsBGM(appPath, G_Basic::DataPath()) {}

clsBGM::clsBGM(const std::string& appPath, const std::string& dataPath)
    : appPath_(appPath), dataPath_(dataPath), sound_(std::make_unique<MCISound>()),
      music_(std::make_unique<MCIMusic>()) {
    {
        SoundArchive archive;
        // A failed read gives -1, which keeps the loop from loading anything; sounds past
        // SOUND_COUNT are ignored, and the archive with its images is freed at the end of this
        // block.
        const int32_t count =
            std::min(archive.SoundDeCompress(DataFolder::SoundArchive(appPath_)), SOUND_COUNT);
        std::vector<uint8_t> image;
        for (int32_t i = 0; i < count; ++i) {
            archive.GetBinaryData(i, image);
            // Each sound takes the lowest free entry, so on the fresh table sound 0 gets entry 1
            // and sound 1 entry 2; soundNumber_ maps the game's index to that entry.
            soundNumber_[static_cast<size_t>(i)] = sound_->GetFreeNumber();
            sound_->LoadFromBinary(soundNumber_[static_cast<size_t>(i)], image,
                                   static_cast<int32_t>(image.size()));
        }
    }
    IniFiler ini;
    ini.FilePath(IniFiler::SettingsPath(dataPath_));
    ini.Section(kSection);
    ini.notValue(1);
    const bool builtIn = ini.GetValue(kBuiltInKey) != 0;
    for (int32_t slot = 0; slot < MUSIC_SLOTS; ++slot) {
        const std::string value = ini.GetString(SlotKey(slot));
        // With BuiltIn set, a slot whose setting trims to empty gets its built-in tune; any other
        // value goes to SetBGMPath, where a blank value empties the slot.
        if (builtIn && IniFiler::TrimBlanks(value).empty())
            SetBuiltIn(slot);
        else
            SetBGMPath(slot, value);
    }
}

clsBGM::~clsBGM() = default;

std::string clsBGM::SlotKey(int32_t slot) {
    // Slot 0 is "Title", slot 1 "TypeA" and slot 3 "TypeC"; BuiltInTune maps them to "title.ogg",
    // "a.ogg" and "c.ogg" in the same way.
    return slot == 0 ? "Title" : "Type" + std::string(1, static_cast<char>('A' + slot - 1));
}

std::string clsBGM::BuiltInTune(int32_t slot) {
    return slot == 0 ? "title.ogg" : std::string(1, static_cast<char>('a' + slot - 1)) + ".ogg";
}

void clsBGM::SetBGMPath(int32_t Index, const std::string& fPath) {
    // Once ClsTerminate has reset music_, nothing is done.
    if (Index < 0 || Index >= MUSIC_SLOTS || !music_) return;
    const size_t slot = static_cast<size_t>(Index);
    // A built-in tune gives way, and its alias with it, so that the file can open under that alias.
    if (builtIn_[slot]) music_->MusicClose(musicNumber_[slot]);
    builtIn_[slot] = false;
    const std::string trimmed = IniFiler::TrimBlanks(fPath);
    if (trimmed.empty()) {
        musicPath_[slot].clear();
        musicNumber_[slot] = 0;
        return;
    }
    const std::string path = IniFiler::ResolvePath(trimmed, dataPath_);
    const int32_t number = music_->GetFreeNumber();
    // A missing or empty file leaves the entry free, so MusicOpen clears the error and the message
    // shows no host text.
    music_->LoadFromFile(number, path);
    OpenSlot(Index, number, path);
    // The path is kept only when the open succeeded, so IniFileSave writes no slot that failed.
    if (musicNumber_[slot] > 0) musicPath_[slot] = path;
}

void clsBGM::SetBuiltIn(int32_t Index) {
    const int32_t number = music_->GetFreeNumber();
    music_->LoadBuiltIn(number, BuiltInTune(Index));
    OpenSlot(Index, number, BuiltInTune(Index));
    // A slot counts as built-in only when its tune opened.
    builtIn_[static_cast<size_t>(Index)] = musicNumber_[static_cast<size_t>(Index)] > 0;
}

void clsBGM::OpenSlot(int32_t Index, int32_t number, const std::string& shown) {
    const size_t slot = static_cast<size_t>(Index);
    musicPath_[slot].clear();
    musicNumber_[slot] = number;
    // Slot 3 gets the alias "FALKRIM03"; it is set before the open because the open fixes it, and
    // ClsTerminate closes these aliases by name.
    music_->ChangeAlias(number, "FALKRIM0" + std::to_string(Index));
    if (music_->MusicOpen(number)) return;
    G_Basic::MsgBox(G_Basic::Tr("音楽ファイルのロードに失敗しました。") + "\r\n" + shown + "\r\n" +
                        music_->MCIError(),
                    "falKRIM", Host::Buttons::Ok, Host::Icon::Warning);
    // A slot number of 0 makes PlayBGM skip the slot and HasMusic report it empty.
    musicNumber_[slot] = 0;
}

void clsBGM::PlaySound(int32_t idx) {
    if (idx < 0 || idx >= SOUND_COUNT || !sound_) return;
    const int32_t now = G_Basic::timeGetTime();
    const bool frequent = idx == SOUND_MOVE || idx == SOUND_TURN || idx == SOUND_LAND;
    // The move, turn and land sounds play only once quietUntil_ has passed; other sounds always
    // play.
    if (!frequent || now > quietUntil_) sound_->SoundPlay(soundNumber_[static_cast<size_t>(idx)]);
    // Wraps with the clock rather than overflowing.
    quietUntil_ = static_cast<int32_t>(static_cast<uint32_t>(now) +
                                       static_cast<uint32_t>(kHoldTime[static_cast<size_t>(idx)]));
}

void clsBGM::PlayBGM(int32_t idx, bool compulsion) {
    if (!music_) return;
    // A forced call stops the music first, even when idx turns out to be invalid.
    if (compulsion) StopBGM();
    if (idx < 0 || idx > MUSIC_CYCLE) return;
    if (idx < MUSIC_SLOTS && musicNumber_[static_cast<size_t>(idx)] == 0) return;
    if (!compulsion && music_->music_IsPlaying()) return;
    if (idx < MUSIC_SLOTS) {
        currentMusic_ = idx;
    } else {
        bool found = false;
        for (int step = 0; step < 7 && !found; ++step) {
            // Steps on from the current slot through 1 to 7, wrapping from 7 to 1 and from the
            // title to 1: from 3 it tries 4, 5, 6, 7, 1, 2 and lastly 3.
            currentMusic_ = currentMusic_ % 7 + 1;
            found = musicNumber_[static_cast<size_t>(currentMusic_)] > 0;
        }
        if (!found) return;
    }
    // A built-in tune chosen for itself loops seamlessly; in the cycle it plays once and hands on.
    const size_t slot = static_cast<size_t>(currentMusic_);
    // Repeat only for a built-in tune played directly; a file, or any tune in the cycle, plays
    // once.
    music_->MusicPlay(musicNumber_[slot], idx < MUSIC_SLOTS && builtIn_[slot]);
}

bool clsBGM::HasMusic(int32_t idx) const {
    // The title counts as present even when its slot failed to open.
    if (idx == 0) return true;
    if (idx > 0 && idx < MUSIC_SLOTS) return musicNumber_[static_cast<size_t>(idx)] > 0;
    if (idx != MUSIC_CYCLE) return false;
    // The cycle needs at least one open slot from 1 up.
    return std::any_of(musicNumber_.begin() + 1, musicNumber_.end(), [](int32_t n) { return n > 0; });
}

void clsBGM::StopBGM() {
    if (music_ && music_->music_IsPlaying())
        music_->MusicStop(musicNumber_[static_cast<size_t>(currentMusic_)]);
}

void clsBGM::IniFileSave() {
    for (std::string& path : musicPath_)
        if (StartsWithIgnoringCase(path, dataPath_)) path = ".\\" + path.substr(dataPath_.size());
    IniFiler ini;
    ini.FilePath(IniFiler::SettingsPath(dataPath_));
    ini.Section(kSection);
    std::vector<std::pair<std::string, std::string>> entries;
    // Only open slots that are not built-in are written.
    for (int32_t slot = 0; slot < MUSIC_SLOTS; ++slot)
        if (musicNumber_[static_cast<size_t>(slot)] > 0 && !builtIn_[static_cast<size_t>(slot)])
            entries.emplace_back(SlotKey(slot), musicPath_[static_cast<size_t>(slot)]);
    if (const auto written = ini.SetStrings(entries); !written) IniFiler::ReportSaveFailure(written);
}

void clsBGM::ClsTerminate() {
    if (!music_) return;
    StopBGM();
    for (int32_t number : musicNumber_)
        if (number >= 1) music_->MusicClose(number);
    for (int n = 0; n <= 9; ++n) {
        std::string reply;
        G_Basic::host().Media().SendString("Close FALKRIM0" + std::to_string(n), reply);
    }
    // After the resets, the members that check music_ or sound_ do nothing, and the players'
    // destructors close what remains and stop the sound.
    music_.reset();
    sound_.reset();
}
