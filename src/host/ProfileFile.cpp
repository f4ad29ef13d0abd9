// The profile-file functions over whole-file reads and writes.
#include "host/ProfileFile.h"

#include <cerrno>

#include "host/FolderLock.h"
#include "host/ProfileText.h"
#include "host/RegularFile.h"

namespace {

// The file's text: empty when it does not exist, nullopt with the reason when it exists but
// cannot be read whole.
std::optional<std::string> Load(const std::string& path, RegularFile::Error& error) {
    // ReadWhole refuses a file over kMaxBytes with EFBIG, so such a file falls through to nullopt
    // below rather than reading as empty text.
    const auto bytes = RegularFile::ReadWhole(path, ProfileFile::kMaxBytes, error);
    if (bytes) return std::string(bytes->begin(), bytes->end());
    // A missing file, or a missing folder on its path, reads as empty text, so a write goes on to
    // create the file with the section.
    if (error == ENOENT || error == ENOTDIR) return std::string();
    return std::nullopt;
}

// The reason is dropped: any failure, an oversized file included, reads as empty text, so every
// getter gives its default.
ProfileText Read(const std::string& path) {
    RegularFile::Error error = 0;
    return ProfileText(Load(path, error).value_or(std::string()));
}

template <typename Edit> AtomicFile::Result Rewrite(const std::string& path, Edit edit) {
    // The lock is held from the read through the replacement, so another copy of the game taking
    // the same lock cannot write between them and lose this edit or have its own lost.
    const FolderLock lock(path);
    RegularFile::Error error = 0;
    auto text = Load(path, error);
    // A file that exists but cannot be read whole, or is over kMaxBytes, returns its reason as the
    // Result without writing, so it is never replaced by an edit of text that was never read.
    if (!text) return {error};
    ProfileText profile(std::move(*text));
    // The edit runs on the in-memory copy only; the file changes once, when AtomicFile::Write
    // replaces it with the whole edited text.
    edit(profile);
    return AtomicFile::Write(path, profile.Text());
}

} // namespace

int32_t ProfileFile::GetInt(const std::string& path, const std::string& section, const std::string& key,
                            int32_t fallback) {
    return Read(path).IntValue(section, key, fallback);
}

std::optional<std::string> ProfileFile::GetString(const std::string& path, const std::string& section,
                                                  const std::string& key) {
    return Read(path).Value(section, key);
}

std::vector<std::string> ProfileFile::GetSection(const std::string& path, const std::string& section) {
    return Read(path).SectionLines(section);
}

AtomicFile::Result ProfileFile::WriteString(const std::string& path, const std::string& section,
                                            const std::string& key, const std::string& value) {
    return Rewrite(path, [&](ProfileText& profile) { profile.SetValue(section, key, value); });
}

AtomicFile::Result ProfileFile::WriteStrings(const std::string& path, const std::string& section,
                                             const std::vector<Entry>& entries) {
    return Rewrite(path, [&](ProfileText& profile) {
        // Every entry is applied to one ProfileText before the single write, so a later entry with
        // the same key overwrites an earlier one in memory.
        for (const auto& [key, value] : entries)
            profile.SetValue(section, key, value);
    });
}

AtomicFile::Result ProfileFile::WriteSection(const std::string& path, const std::string& section,
                                             const std::vector<std::string>& lines) {
    return Rewrite(path, [&](ProfileText& profile) { profile.SetSection(section, lines); });
}
