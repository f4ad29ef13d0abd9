// The user's display languages through GetUserPreferredUILanguages.
#include "host/DesktopLanguages.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "host/WindowsText.h"

std::string DesktopLanguages::List() {
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
    std::vector<wchar_t> names(size);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
    // A list of names ("ja-JP", "en-US"), each ending in a null, the list in another.
    std::string list;
    for (const wchar_t* name = names.data(); *name != L'\0'; name += wcslen(name) + 1) {
        std::string code = WindowsText::Utf8(name);
        std::replace(code.begin(), code.end(), '-', '_');
        list += (list.empty() ? "" : ":") + code;
    }
    return list;
}
