// Fuzz target: the settings reader and writer on arbitrary file bytes and names.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/ProfileText.h"
#include "settings/IniFiler.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// A name the file syntax can hold: what the game itself uses.
bool Clean(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '=' || c == '[' || c == ']' || c == ';')
            return false;
    return true;
}

// Edits in memory: what is written reads back, and another section is left as it was.
void CheckEdits(const std::string& file, const std::string& section, const std::string& key) {
    ProfileText text(file);
    const auto otherBefore = text.Value("BGM", "Title");
    const auto picBefore = text.SectionLines("PIC");
    // Reads of any names, clean or not, must only be safe.
    text.Value(section, key);
    text.IntValue(section, key, -1);
    text.SectionLines(section);
    if (!Clean(section) || !Clean(key)) return;
    text.SetValue(section, key, "86");
    Require(text.Value(section, key) == "86");
    Require(text.IntValue(section, key, -1) == 86);
    text.SetSection(section, {"a=1", "b= 2"});
    Require(text.SectionLines(section) == std::vector<std::string>{"a=1", "b= 2"});
    const std::string lowered = [&] {
        std::string s = section;
        for (char& c : s)
            c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        return s;
    }();
    if (lowered != "bgm" && lowered != "pic") {
        Require(text.Value("BGM", "Title") == otherBefore);
        Require(text.SectionLines("PIC") == picBefore);
    }
}

// The file's name: in memory-backed storage where there is one, as the file round trip dominates
// the run time; removed when the run ends.
struct ScratchFile {
    ScratchFile()
        : path((std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
               std::string("/fuzz_settings_") + std::to_string(getpid()) + ".ini") {}
    ~ScratchFile() { std::remove(path.c_str()); }
    const std::string path;
};

// The same through IniFiler on a real file: a number and a list read from the bytes as given,
// then a save and its read-back.
void CheckFile(const std::string& file) {
    static const ScratchFile scratch;
    std::ofstream(scratch.path, std::ios::binary | std::ios::trunc) << file;
    IniFiler ini;
    ini.FilePath(scratch.path);
    ini.Section("KEY");
    ini.notString(-1);
    ini.GetValue("P1_LEFT");
    std::vector<std::string> lines;
    ini.GetListA("BGM", lines);
    ini.SetValue("P2_FALL", 76);
    Require(ini.GetString("p2_fall") == "76");
}

} // namespace

// Input: one byte for the length of the section name, one for the key name, the two names, then
// the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.size() < 2) return 0;
    const size_t sectionLength = static_cast<uint8_t>(in[0]) % 16;
    const size_t keyLength = static_cast<uint8_t>(in[1]) % 16;
    in.remove_prefix(2);
    const std::string section(in.substr(0, sectionLength));
    in.remove_prefix(std::min(in.size(), sectionLength));
    const std::string key(in.substr(0, keyLength));
    in.remove_prefix(std::min(in.size(), keyLength));
    const std::string file(in);
    CheckEdits(file, section, key);
    CheckFile(file);
    return 0;
}
