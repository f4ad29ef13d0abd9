// The text of one INI file in memory, read and edited by the Windows profile-file rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines are "[section]" headers, "key=value" entries, ";" comments and anything else; nothing
// is ever dropped, so comments, blank lines and lines the game does not understand survive every
// edit. Section and key names compare without regard to ASCII case; the first of duplicate
// sections or keys wins. A value is everything after '=' up to the line end, blanks included.
// The text is scanned on each call instead of being split into lines, so a hostile file costs
// no more memory than its own bytes.
class ProfileText {
  public:
    explicit ProfileText(std::string text = {});

    // Reads. A missing section or key gives nullopt.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Integer read: the decimal number the value starts with (after blanks, with an optional
    // sign, saturated to 32 bits); 0 when it starts with no digit; the fallback when the section
    // or key is missing or the value is blank.
    int32_t IntValue(std::string_view section, std::string_view key, int32_t fallback) const;
    // Every entry and every other non-blank, non-comment line of the section, in file order.
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Edits. An existing key is rewritten where it stands; a new key goes after the last
    // non-blank line of its section; a missing section is added at the end of the text.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Replaces every line of the section by these lines (blank lines before the next section stay).
    void SetSection(std::string_view section, const std::vector<std::string>& lines);

    const std::string& Text() const { return text_; }

  private:
    // One line: [begin, end) without its terminator; next is where the following line starts.
    struct Line {
        size_t begin;
        size_t end;
        size_t next;
    };
    // Where a section's lines lie: after its header, up to the next header or the end.
    struct Span {
        size_t header;
        size_t bodyBegin;
        size_t bodyEnd;
    };

    Line LineAt(size_t pos) const;
    std::string_view Content(const Line& line) const;
    std::optional<Span> FindSection(std::string_view section) const;
    // Position just after the last non-blank line of the span (or after its header).
    size_t EndOfLastLine(const Span& span) const;
    // Inserts lines at pos, each with a line end, first ending the line before pos if it has none.
    void InsertLines(size_t pos, const std::vector<std::string>& lines);

    std::string text_;
    std::string newline_;
};
