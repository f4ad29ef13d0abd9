// IniFiler over the profile-file functions, with the work buffer's limits.
#include "settings/IniFiler.h"

#include <algorithm>
#include <iterator>

#include "base/G_Basic.h"
#include "host/ProfileFile.h"

namespace {

// Lines packed into a buffer of NUL-separated strings, each ended by a NUL; what would lie past
// `usable` characters is cut off.
std::string Pack(const std::vector<std::string>& lines, size_t usable) {
    std::string buffer;
    for (const std::string& line : lines) {
        buffer += line;
        buffer += '\0';
        if (buffer.size() >= usable) break;
    }
    buffer.resize(std::min(buffer.size(), usable));
    return buffer;
}

// The lines of a NUL-separated buffer up to its first pair of NULs.
std::vector<std::string> Unpack(const std::string& buffer) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < buffer.size() && buffer[pos] != '\0') {
        size_t end = buffer.find('\0', pos);
        if (end == std::string::npos) end = buffer.size();
        lines.push_back(buffer.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// What a text read leaves in the work buffer: the text up to the buffer's first pair of NULs.
std::string FromBuffer(const std::string& text) {
    std::string buffer(IniFiler::kBufferSize, '\0');
    buffer.replace(0, text.size(), text);
    return buffer.substr(0, buffer.find(std::string(2, '\0')));
}

} // namespace

void IniFiler::FilePath(const std::string& fPath) {
    if (!fPath.empty()) filePath_ = fPath;
}

void IniFiler::Section(const std::string& sec_name) {
    if (!sec_name.empty()) section_ = sec_name;
}

int32_t IniFiler::GetValue(const std::string& KeyName) const {
    return GetValueA(section_, KeyName);
}

int32_t IniFiler::GetValueA(const std::string& SectionName, const std::string& KeyName) const {
    if (!Usable(SectionName, KeyName)) return 0;
    return ProfileFile::GetInt(filePath_, SectionName, KeyName, notValue_);
}

std::string IniFiler::GetString(const std::string& KeyName) const {
    return GetStringA(section_, KeyName);
}

std::string IniFiler::GetStringA(const std::string& SectionName, const std::string& KeyName) const {
    if (!Usable(SectionName, KeyName)) return {};
    const auto value = ProfileFile::GetString(filePath_, SectionName, KeyName);
    // A value that fills the buffer would come back cut; a cut path names another file, so such a
    // value is refused like a missing one.
    if (!value || value->size() >= kBufferSize - 1) return FromBuffer(notString_);
    return FromBuffer(*value);
}

void IniFiler::GetList(std::vector<std::string>& bufferArray) const {
    GetListA(section_, bufferArray);
}

void IniFiler::GetListA(const std::string& SectionName, std::vector<std::string>& bufferArray) const {
    if (!Usable(SectionName)) return;
    // The section read keeps its closing pair of NULs inside the buffer.
    bufferArray = Unpack(Pack(ProfileFile::GetSection(filePath_, SectionName), kBufferSize - 2));
}

IniFiler::Result IniFiler::SetValue(const std::string& KeyName, int32_t target) const {
    return SetValueA(section_, KeyName, target);
}

IniFiler::Result IniFiler::SetValueA(const std::string& SectionName, const std::string& KeyName,
                                     int32_t target) const {
    return SetStringA(SectionName, KeyName, std::to_string(target));
}

IniFiler::Result IniFiler::SetString(const std::string& KeyName, const std::string& target) const {
    return SetStringA(section_, KeyName, target);
}

IniFiler::Result IniFiler::SetStringA(const std::string& SectionName, const std::string& KeyName,
                                      const std::string& target) const {
    if (!Usable(SectionName, KeyName)) return {};
    return ProfileFile::WriteString(filePath_, SectionName, KeyName, target);
}

IniFiler::Result IniFiler::SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) const {
    std::vector<std::pair<std::string, std::string>> usable;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(usable),
                 [](const auto& entry) { return !entry.first.empty(); });
    if (!Usable(section_) || usable.empty()) return {};
    return ProfileFile::WriteStrings(filePath_, section_, usable);
}

IniFiler::Result IniFiler::SetList(const std::vector<std::string>& targetArray) const {
    return SetListA(section_, targetArray);
}

IniFiler::Result IniFiler::SetListA(const std::string& SectionName,
                                    const std::vector<std::string>& targetArray) const {
    if (!Usable(SectionName)) return {};
    return ProfileFile::WriteSection(filePath_, SectionName, Unpack(Pack(targetArray, kBufferSize)));
}

void IniFiler::ReportSaveFailure(const Result& failure) {
    G_Basic::MsgBox(G_Basic::Tr("設定データを書き込めません") + "\r\n" +
                        G_Basic::Tr("(開いている場合は閉じてください)") + "\r\n" + failure.Reason(),
                    "Falkrim2", Host::Buttons::Ok, Host::Icon::Error);
}

std::string IniFiler::ResolvePath(const std::string& value, const std::string& dataFolder) {
    if (value.size() < 2 || value[0] != '.' || (value[1] != '\\' && value[1] != '/')) return value;
    std::string rest = value.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return dataFolder + rest;
}

std::string IniFiler::TrimBlanks(const std::string& value) {
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}
