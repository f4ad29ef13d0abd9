// The profile-file functions over whole-file reads and writes.
#include "host/ProfileFile.h"

#include <cerrno>

#include "host/AtomicFile.h"
#include "host/ProfileText.h"
#include "host/RegularFile.h"

namespace {

// The file's text: empty when it does not exist, nullopt when it exists but cannot be read whole.
std::optional<std::string> Load(const std::string& path) {
    RegularFile::Error error = 0;
    const auto bytes = RegularFile::ReadWhole(path, ProfileFile::kMaxBytes, error);
    if (bytes) return std::string(bytes->begin(), bytes->end());
    if (error == ENOENT || error == ENOTDIR) return std::string();
    return std::nullopt;
}

ProfileText Read(const std::string& path) {
    return ProfileText(Load(path).value_or(std::string()));
}

template <typename Edit> bool Rewrite(const std::string& path, Edit edit) {
    auto text = Load(path);
    if (!text) return false;
    ProfileText profile(std::move(*text));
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

bool ProfileFile::WriteString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& value) {
    return Rewrite(path, [&](ProfileText& profile) { profile.SetValue(section, key, value); });
}

bool ProfileFile::WriteSection(const std::string& path, const std::string& section,
                               const std::vector<std::string>& lines) {
    return Rewrite(path, [&](ProfileText& profile) { profile.SetSection(section, lines); });
}
