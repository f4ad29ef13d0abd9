// Catalog: the texts of one language, read from a compiled gettext catalog (.mo).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// The built-in catalogs are compiled from po/*.po and carried in the executable, so they work
// whatever locales the machine has generated and wherever the game is installed; a player's own
// catalog in the "lang" folder of the data folder comes first. The file is read here rather
// than through gettext(3), which translates nothing unless setlocale finds the language's
// locale generated on the machine.
class Catalog {
  public:
    // The largest catalog file read; a real one is a few kilobytes.
    static constexpr size_t kMaxBytes = 4 << 20;

    // The catalog in these bytes, of either byte order; nothing when they are not a sound one.
    static std::optional<Catalog> Parse(std::span<const unsigned char> bytes);
    // The catalog of a language code ("en", "pt_BR"): the file dataFolder + "lang/<code>.mo"
    // when it is a sound one, else the built-in one; nothing when neither exists. A damaged
    // file is passed over with one line on standard error.
    static std::optional<Catalog> Load(std::string_view code, const std::string& dataFolder);
    // A code may name a catalog: letters, digits, "_", "-" and "@", never a path.
    static bool ValidCode(std::string_view code);

    // The translation of the text, or the text itself when the catalog has none.
    std::string Text(std::string_view msgid) const;
    size_t Size() const { return texts_.size(); }

  private:
    std::unordered_map<std::string, std::string> texts_;
};
