// UTF-8 and UTF-16 through MultiByteToWideChar and WideCharToMultiByte.
#include "host/WindowsText.h"

#include <windows.h>

// Two passes: the call without a buffer returns the number of UTF-16 units, and the second fills a
// string of exactly that size. The explicit length converts every byte and counts no terminator;
// empty input returns early.
std::wstring WindowsText::Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

// The same measure-then-fill in the other direction, where the count is in UTF-8 bytes.
std::string WindowsText::Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}
