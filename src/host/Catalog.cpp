// Reading compiled gettext catalogs, built in or from the player's folder.
#include "host/Catalog.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/EmbeddedAssets.h"
#include "host/RegularFile.h"

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr size_t kHeaderBytes = 28;

// Reads 32-bit words in the file's byte order, refusing any read past the end.
class Words {
  public:
    Words(std::span<const unsigned char> bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}
    std::optional<uint32_t> At(uint64_t offset) const {
        if (offset + 4 > bytes_.size()) return std::nullopt;
        const unsigned char* p = bytes_.data() + offset;
        if (swapped_) return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    // The string of table entry i: its length, then its offset; it must end in a NUL inside
    // the file.
    std::optional<std::string_view> String(uint32_t table, uint32_t i) const {
        const std::optional<uint32_t> length = At(uint64_t{table} + 8 * uint64_t{i});
        const std::optional<uint32_t> offset = At(uint64_t{table} + 8 * uint64_t{i} + 4);
        if (!length || !offset || uint64_t{*offset} + *length >= bytes_.size()) return std::nullopt;
        if (bytes_[*offset + *length] != 0) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + *offset, *length);
    }

  private:
    std::span<const unsigned char> bytes_;
    bool swapped_;
};

} // namespace

std::optional<Catalog> Catalog::Parse(std::span<const unsigned char> bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    const bool swapped = Words(bytes, false).At(0) != kMagic;
    const Words words(bytes, swapped);
    // Major revisions 0 and 1 share the tables read here.
    if (words.At(0) != kMagic || *words.At(4) >> 16 > 1) return std::nullopt;
    const uint32_t count = *words.At(8), originals = *words.At(12), translations = *words.At(16);
    if (uint64_t{count} * 8 > bytes.size()) return std::nullopt;
    Catalog catalog;
    for (uint32_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> id = words.String(originals, i);
        const std::optional<std::string_view> text = words.String(translations, i);
        if (!id || !text) return std::nullopt;
        // The empty msgid is the header; a plural entry keeps its first form; an empty
        // translation leaves the original.
        if (id->empty() || text->empty()) continue;
        catalog.texts_.emplace(id->substr(0, id->find('\0')), text->substr(0, text->find('\0')));
    }
    return catalog;
}

std::optional<Catalog> Catalog::Load(std::string_view code, const std::string& dataFolder) {
    if (!ValidCode(code)) return std::nullopt;
    const std::string name = std::string(code) + ".mo";
    const std::string path = dataFolder + "lang/" + name;
    RegularFile::Error error = 0;
    if (const std::optional<std::vector<uint8_t>> file = RegularFile::ReadWhole(path, kMaxBytes, error)) {
        if (std::optional<Catalog> own = Parse(*file)) return own;
        std::fprintf(stderr, "falkrim: %s is not a usable catalog; it is passed over\n", path.c_str());
    }
    const std::span<const unsigned char> builtIn = EmbeddedAssets::Find(name);
    if (builtIn.empty()) return std::nullopt;
    return Parse(builtIn);
}

bool Catalog::ValidCode(std::string_view code) {
    if (code.empty() || code.size() > 32) return false;
    for (char c : code) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && c != '_' && c != '-' && c != '@') return false;
    }
    return true;
}

std::string Catalog::Text(std::string_view msgid) const {
    const auto found = texts_.find(std::string(msgid));
    return found == texts_.end() ? std::string(msgid) : found->second;
}
