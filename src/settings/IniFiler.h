// IniFiler: reads and writes of one settings file, one section at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/AtomicFile.h"

// A short-lived helper: set FilePath and Section, read or write a few keys, drop it. Nothing is
// cached. Every member refuses to act (and leaves the file untouched) when the file path, the
// section or the key is empty: integer reads then give 0, text reads empty text, list reads leave
// the list as it was. Text passes through a work buffer of kBufferSize characters: a text value of
// kBufferSize - 1 characters or more does not fit and reads as the default; a section read or write
// keeps what fits.
class IniFiler {
  public:
    static constexpr size_t kBufferSize = 1024;

    // Properties; an empty text leaves the old value.
    const std::string& FilePath() const { return filePath_; }
    void FilePath(const std::string& fPath);
    const std::string& Section() const { return section_; }
    void Section(const std::string& sec_name);
    // Defaults for a missing key; a text read's default is the decimal text of the number.
    void notValue(int32_t noExistValue) { notValue_ = noExistValue; }
    void notString(int32_t noExistString) { notString_ = std::to_string(noExistString); }

    // Reads; the "A" forms name the section instead of using Section.
    int32_t GetValue(const std::string& KeyName) const;
    int32_t GetValueA(const std::string& SectionName, const std::string& KeyName) const;
    std::string GetString(const std::string& KeyName) const;
    std::string GetStringA(const std::string& SectionName, const std::string& KeyName) const;
    // Replaces bufferArray by the lines of the section.
    void GetList(std::vector<std::string>& bufferArray) const;
    void GetListA(const std::string& SectionName, std::vector<std::string>& bufferArray) const;

    // Writes; an integer is written as its decimal text. Each says how the file's replacement
    // went (a write refused by the guard did nothing and reports nothing); callers that save
    // something the player chose tell the player of a failure with ReportSaveFailure.
    using Result = AtomicFile::Result;
    Result SetValue(const std::string& KeyName, int32_t target) const;
    Result SetValueA(const std::string& SectionName, const std::string& KeyName, int32_t target) const;
    Result SetString(const std::string& KeyName, const std::string& target) const;
    Result SetStringA(const std::string& SectionName, const std::string& KeyName,
                      const std::string& target) const;
    // Text writes of several keys of Section in one replacement of the file: a reader sees all of
    // them or none. Entries with an empty key are left out; with none left the file is not touched.
    Result SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) const;
    // Replaces the whole section by these lines.
    Result SetList(const std::vector<std::string>& targetArray) const;
    Result SetListA(const std::string& SectionName, const std::vector<std::string>& targetArray) const;
    // The message box of a failed settings save, with the system's reason on a line of its own.
    static void ReportSaveFailure(const Result& failure);

    // The settings file, "falKRIM.ini" in the data folder (which ends in a separator).
    static std::string SettingsPath(const std::string& dataFolder) { return dataFolder + "falKRIM.ini"; }
    // Path values: ".\" or "./" in front means the data folder (G_Basic::DataPath, which ends in a
    // separator), and backslashes in such a value are folder separators; any other value is used
    // unchanged.
    static std::string ResolvePath(const std::string& value, const std::string& dataFolder);
    // Removes leading and trailing blanks (music paths are trimmed, picture paths are not).
    static std::string TrimBlanks(const std::string& value);

  private:
    bool Usable(const std::string& section) const { return !filePath_.empty() && !section.empty(); }
    bool Usable(const std::string& section, const std::string& key) const {
        return Usable(section) && !key.empty();
    }

    std::string filePath_;
    std::string section_;
    int32_t notValue_ = 0;
    std::string notString_;
};
