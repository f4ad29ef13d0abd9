// Size-checked reads of plain files on Windows, refusing folders, devices and pipes unopened.
#include "host/RegularFile.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "host/WindowsError.h"
#include "host/WindowsText.h"

namespace {

// Closes the handle on every way out.
struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Whether the name is a device's (NUL, CON, COM1, in any folder and with any extension) or a
// pipe's: Windows gives those the full name \\.\NAME.
bool DeviceName(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring full(size, L'\0');
    GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    return full.rfind(L"\\\\.\\", 0) == 0;
}

} // namespace

std::optional<uintmax_t> RegularFile::Size(const std::string& path, Error& error) {
    const std::wstring wide = WindowsText::Wide(path);
    if (DeviceName(wide)) {
        error = ENODEV;
        return std::nullopt;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        error = WindowsError::Errno(GetLastError());
        return std::nullopt;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = EISDIR;
        return std::nullopt;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
        error = ENODEV;
        return std::nullopt;
    }
    return (static_cast<uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::vector<uint8_t>> RegularFile::ReadWhole(const std::string& path, size_t maxBytes,
                                                           Error& error) {
    if (!Size(path, error)) return std::nullopt;
    const Handle file{CreateFileW(WindowsText::Wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        error = WindowsError::Errno(GetLastError());
        return std::nullopt;
    }
    // Checked again on the open handle: the name may have been a device (NUL, CON) or a pipe.
    LARGE_INTEGER size{};
    if (GetFileType(file.handle) != FILE_TYPE_DISK) {
        error = ENODEV;
        return std::nullopt;
    }
    if (!GetFileSizeEx(file.handle, &size)) {
        error = WindowsError::Errno(GetLastError());
        return std::nullopt;
    }
    if (static_cast<uintmax_t>(size.QuadPart) > maxBytes) {
        error = EFBIG;
        return std::nullopt;
    }
    // As on POSIX: to the end, or one byte past the limit to notice a file that grew meanwhile.
    const size_t want = maxBytes + 1;
    std::vector<uint8_t> bytes(
        static_cast<size_t>(std::min<uintmax_t>(static_cast<uintmax_t>(size.QuadPart) + 1, want)));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= want) break;
            bytes.resize(std::min(want, got + 4096));
        }
        DWORD n = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1u << 30));
        if (!ReadFile(file.handle, bytes.data() + got, ask, &n, nullptr)) {
            error = WindowsError::Errno(GetLastError());
            return std::nullopt;
        }
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    if (got > maxBytes) {
        error = EFBIG;
        return std::nullopt;
    }
    return bytes;
}
