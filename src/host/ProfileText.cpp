// Reading and editing INI text by the Windows profile-file rules.
#include "host/ProfileText.h"

#include <algorithm>
#include <limits>

namespace {

// The name goes in unaltered: "Video" gives "[Video]".
std::string HeaderLine(std::string_view section) {
    std::string line;
    line.reserve(section.size() + 2);
    line += '[';
    line += section;
    line += ']';
    return line;
}

// A CR counts as a blank, so a stray CR inside a line or at its end is trimmed away like a space;
// LF never reaches here because lines are cut at it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Only ASCII letters are folded; every other byte, UTF-8 included, must match exactly.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The name of a "[section]" line; a header without its closing bracket runs to the line end.
std::optional<std::string_view> HeaderName(std::string_view content) {
    // Leading blanks are allowed before the bracket: "  [ Net ]  x" gives "Net", the text after
    // ']' being ignored.
    content = TrimLeft(content);
    if (content.empty() || content.front() != '[') return std::nullopt;
    content.remove_prefix(1);
    return Trim(content.substr(0, content.find(']')));
}

struct Entry {
    std::string_view key;
    size_t valueOffset; // within the line's content
};

std::optional<Entry> EntryOf(std::string_view content) {
    const std::string_view body = TrimLeft(content);
    // The ';' and '[' tests look at the trimmed line, so an indented comment or header is never
    // taken as an entry even when it holds '='.
    if (body.empty() || body.front() == ';' || body.front() == '[') return std::nullopt;
    const size_t eq = content.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // The offset is into the untrimmed content: "  Port = 80" gives key "Port" and a value " 80"
    // with its blank kept.
    return Entry{Trim(content.substr(0, eq)), eq + 1};
}

int32_t LeadingNumber(std::string_view s) {
    int64_t sign = 1;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        if (s.front() == '-') sign = -1;
        s.remove_prefix(1);
    }
    // Capping the magnitude at 2^31 on each digit keeps it from overflowing: "-3000000000" gives
    // INT32_MIN and "+3000000000" clamps to INT32_MAX.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        magnitude = std::min(magnitude * 10 + (c - '0'), limit);
    }
    const int64_t value = sign * magnitude;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

ProfileText::ProfileText(std::string text) : text_(std::move(text)) {
    const size_t nl = text_.find('\n');
    // The whole file's line end is taken from its first LF: CRLF if a CR precedes it, otherwise
    // LF, and LF for text with no LF at all.
    newline_ = (nl != std::string::npos && nl > 0 && text_[nl - 1] == '\r') ? "\r\n" : "\n";
}

ProfileText::Line ProfileText::LineAt(size_t pos) const {
    // A CR before the line feed, or at the very end of the text, belongs to the line end.
    const size_t nl = text_.find('\n', pos);
    const size_t stop = nl == std::string::npos ? text_.size() : nl;
    const size_t end = (stop > pos && text_[stop - 1] == '\r') ? stop - 1 : stop;
    // next is just past the LF, or the text's size for a last line without one, so loops stepping
    // by next always advance and stop.
    return {pos, end, nl == std::string::npos ? text_.size() : nl + 1};
}

std::string_view ProfileText::Content(const Line& line) const {
    return std::string_view(text_).substr(line.begin, line.end - line.begin);
}

std::optional<ProfileText::Span> ProfileText::FindSection(std::string_view section) const {
    std::optional<Span> found;
    // Scanning stops at the first header after the match, so only the first of duplicate sections
    // is ever read or edited.
    for (size_t pos = 0; pos < text_.size();) {
        const Line line = LineAt(pos);
        if (const auto name = HeaderName(Content(line))) {
            if (found) {
                found->bodyEnd = line.begin;
                return found;
            }
            if (SameName(*name, section)) found = Span{line.begin, line.next, text_.size()};
        }
        pos = line.next;
    }
    return found;
}

size_t ProfileText::EndOfLastLine(const Span& span) const {
    size_t last = span.bodyBegin;
    for (size_t pos = span.bodyBegin; pos < span.bodyEnd;) {
        const Line line = LineAt(pos);
        // Comments and unknown lines count as non-blank; only blank lines after the last of them
        // are left out.
        if (!Trim(Content(line)).empty()) last = line.next;
        pos = line.next;
    }
    return last;
}

std::optional<std::string> ProfileText::Value(std::string_view section, std::string_view key) const {
    const auto span = FindSection(section);
    if (!span) return std::nullopt;
    for (size_t pos = span->bodyBegin; pos < span->bodyEnd;) {
        const Line line = LineAt(pos);
        const std::string_view content = Content(line);
        // The first matching key in the section wins; later duplicates are never reached.
        if (const auto entry = EntryOf(content); entry && SameName(entry->key, key))
            return std::string(content.substr(entry->valueOffset));
        pos = line.next;
    }
    return std::nullopt;
}

int32_t ProfileText::IntValue(std::string_view section, std::string_view key, int32_t fallback) const {
    const auto value = Value(section, key);
    if (!value) return fallback;
    // A blank value gives the fallback; one starting with no digit or sign gives 0 ("abc" gives 0,
    // "  12abc" gives 12).
    const std::string_view digits = TrimLeft(*value);
    return digits.empty() ? fallback : LeadingNumber(digits);
}

std::vector<std::string> ProfileText::SectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    const auto span = FindSection(section);
    if (!span) return lines;
    for (size_t pos = span->bodyBegin; pos < span->bodyEnd;) {
        const Line line = LineAt(pos);
        const std::string_view content = Content(line);
        const std::string_view trimmed = Trim(content);
        if (const auto entry = EntryOf(content)) {
            // The key comes back trimmed and the value raw: "  A = 1" gives "A= 1".
            lines.push_back(std::string(entry->key) + "=" + std::string(content.substr(entry->valueOffset)));
        } else if (!trimmed.empty() && trimmed.front() != ';') {
            lines.emplace_back(trimmed);
        }
        pos = line.next;
    }
    return lines;
}

void ProfileText::InsertLines(size_t pos, const std::vector<std::string>& lines) {
    std::string block;
    // End the line before pos if it has no line end; a bare CR there only needs its LF.
    if (pos > 0 && text_[pos - 1] == '\r')
        block += '\n';
    else if (pos > 0 && text_[pos - 1] != '\n')
        block += newline_;
    for (const std::string& line : lines)
        block += line + newline_;
    // One insert, so the text after pos moves once however many lines are added.
    text_.insert(pos, block);
}

void ProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    const auto span = FindSection(section);
    if (!span) {
        // A missing section goes at the end of the text, after the line end InsertLines adds if
        // the last line has none.
        InsertLines(text_.size(), {HeaderLine(section), entry});
        return;
    }
    for (size_t pos = span->bodyBegin; pos < span->bodyEnd;) {
        const Line line = LineAt(pos);
        if (const auto found = EntryOf(Content(line)); found && SameName(found->key, key)) {
            const size_t valueBegin = line.begin + found->valueOffset;
            // Only the value is replaced; the key's spelling and any blanks before '=' stay, and
            // so does the line end.
            text_.replace(valueBegin, line.end - valueBegin, value);
            return;
        }
        pos = line.next;
    }
    // The new key goes after the last non-blank line, so blank lines separating this section from
    // the next stay below it.
    InsertLines(EndOfLastLine(*span), {entry});
}

void ProfileText::SetSection(std::string_view section, const std::vector<std::string>& lines) {
    const auto span = FindSection(section);
    if (!span) {
        std::vector<std::string> block{HeaderLine(section)};
        block.insert(block.end(), lines.begin(), lines.end());
        InsertLines(text_.size(), block);
        return;
    }
    // Everything from the header to the last non-blank line goes, comments and unknown lines
    // included; trailing blank lines stay. A header at the text's end with no line end gets one
    // from InsertLines.
    text_.erase(span->bodyBegin, EndOfLastLine(*span) - span->bodyBegin);
    InsertLines(span->bodyBegin, lines);
}
