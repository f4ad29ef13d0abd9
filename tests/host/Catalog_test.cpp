// Catalogs: compiled catalogs of either byte order, damaged ones refused, the built-in ones and
// the player's own.
#include "host/Catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A compiled catalog as msgfmt lays it out: header, table of originals, table of translations,
// then the strings, each ending in a NUL.
std::string Mo(const Entries& entries, bool bigEndian = false) {
    std::string out;
    const auto word = [&out, bigEndian](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
    };
    const uint32_t n = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    std::string strings;
    std::vector<std::pair<uint32_t, uint32_t>> ids, texts;
    for (const auto& [id, text] : entries) {
        ids.push_back({static_cast<uint32_t>(id.size()), at + static_cast<uint32_t>(strings.size())});
        strings += id + '\0';
    }
    for (const auto& [id, text] : entries) {
        texts.push_back({static_cast<uint32_t>(text.size()), at + static_cast<uint32_t>(strings.size())});
        strings += text + '\0';
    }
    for (uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u})
        word(v);
    for (const auto& table : {ids, texts})
        for (const auto& [length, offset] : table) {
            word(length);
            word(offset);
        }
    return out + strings;
}

std::optional<Catalog> Parse(const std::string& bytes) {
    return Catalog::Parse({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

const Entries kEntries{{"", "Language: eo\n"}, {"確認", "Konfirmo"}, {"はい", ""}, {"いいえ", "Ne"}};

} // namespace

TEST(Catalog, ReadsEitherByteOrder) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        const std::optional<Catalog> c = Parse(Mo(kEntries, big));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Text("確認"), "Konfirmo");
        EXPECT_EQ(c->Text("いいえ"), "Ne");
        // An empty translation, and a text the catalog lacks, keep the original.
        EXPECT_EQ(c->Text("はい"), "はい");
        EXPECT_EQ(c->Text("無効な設定"), "無効な設定");
        EXPECT_EQ(c->Size(), 2u);
    }
}

// Each damage is refused as a whole; nothing is read past the end of the bytes.
TEST(Catalog, RefusesDamagedBytes) {
    const std::string good = Mo(kEntries);
    const auto with = [&good](size_t at, uint32_t v) {
        std::string bad = good;
        for (int i = 0; i < 4; ++i)
            bad[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
        return bad;
    };
    const std::string noNul = good.substr(0, good.size() - 1);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 27)},
        {"not a catalog", with(0, 0x12345678)},
        {"unknown revision", with(4, 2u << 16)},
        {"count beyond the file", with(8, 0x10000000)},
        {"originals table past the end", with(12, 0xfffffff0)},
        {"translations table past the end", with(16, static_cast<uint32_t>(good.size()))},
        {"string past the end", with(28 + 4, 0xffffffff)},
        {"string longer than the file", with(28, 0xfffffff0)},
        {"last string without its NUL", noNul},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Parse(c.bytes)) << c.name;
}

// The built-in catalogs come from po/; the player's own file in lang/ comes first, unless it
// is damaged; codes that are no plain names are refused before any file is looked at.
TEST(Catalog, LoadsTheBuiltInCatalogsAndThePlayersOwn) {
    TempFolder data;
    const std::optional<Catalog> ja = Catalog::Load("ja", data.Path());
    const std::optional<Catalog> en = Catalog::Load("en", data.Path());
    ASSERT_TRUE(ja && en);
    EXPECT_EQ(ja->Text("はい"), "はい");
    EXPECT_EQ(en->Text("はい"), "Yes");
    EXPECT_EQ(ja->Size(), en->Size());
    EXPECT_FALSE(Catalog::Load("eo", data.Path()));

    std::filesystem::create_directory(data.Dir() / "lang");
    data.Write("lang/eo.mo", Mo(kEntries));
    data.Write("lang/en.mo", Mo({{"はい", "Yep"}}));
    EXPECT_EQ(Catalog::Load("eo", data.Path())->Text("確認"), "Konfirmo");
    EXPECT_EQ(Catalog::Load("en", data.Path())->Text("はい"), "Yep");
    data.Write("lang/en.mo", "damaged");
    EXPECT_EQ(Catalog::Load("en", data.Path())->Text("はい"), "Yes");

    data.Write("eo.mo", Mo(kEntries));
    for (const char* code : {"", "../eo", "lang/eo", "e o", "eo.mo"})
        EXPECT_FALSE(Catalog::Load(code, data.Path() + "lang/")) << code;
    EXPECT_TRUE(Catalog::ValidCode("pt_BR"));
    EXPECT_TRUE(Catalog::ValidCode("sr@latin"));
}
