// The profile-file functions: INI reads and writes that go to the file on every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/AtomicFile.h"

// The platform's private-profile operations, on ProfileText. Nothing is cached. A missing or
// unreadable file reads as empty; a write creates the file and the section when they are missing,
// replaces the file whole (a write cut off leaves the old one) and reports how it went. A write
// reads, edits and replaces the file under the data folder's lock, so it keeps whatever another
// copy of the game wrote before it. A file larger than kMaxBytes is left alone: reads give the
// defaults and writes do nothing, so a hostile file can neither exhaust memory nor be truncated.
class ProfileFile {
  public:
    static constexpr uintmax_t kMaxBytes = 8 * 1024 * 1024;

    // GetPrivateProfileInt: the leading decimal number of the value, or fallback.
    static int32_t GetInt(const std::string& path, const std::string& section, const std::string& key,
                          int32_t fallback);
    // GetPrivateProfileString without the buffer: the whole value, or nullopt when missing.
    static std::optional<std::string> GetString(const std::string& path, const std::string& section,
                                                const std::string& key);
    // GetPrivateProfileSection: the lines of the section.
    static std::vector<std::string> GetSection(const std::string& path, const std::string& section);

    // WritePrivateProfileString and WritePrivateProfileSection.
    static AtomicFile::Result WriteString(const std::string& path, const std::string& section,
                                          const std::string& key, const std::string& value);
    // Several WriteString calls as one replacement of the file, so that no reader (another copy
    // of the game starting) ever finds some of the keys written and the others not yet.
    using Entry = std::pair<std::string, std::string>;
    static AtomicFile::Result WriteStrings(const std::string& path, const std::string& section,
                                           const std::vector<Entry>& entries);
    static AtomicFile::Result WriteSection(const std::string& path, const std::string& section,
                                           const std::vector<std::string>& lines);
};
