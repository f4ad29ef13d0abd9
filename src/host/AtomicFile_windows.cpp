// Whole-file replacement on Windows: a temporary written through to the disk, then swapped in.
#include "host/AtomicFile.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/WindowsError.h"
#include "host/WindowsText.h"

namespace {

AtomicFile::Result Failed() {
    return {WindowsError::Errno(GetLastError())};
}

// The marks a replaced file passes on to the new one.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Whether the file under that name may be replaced; attributes are its attributes, or
// INVALID_FILE_ATTRIBUTES when there is none.
AtomicFile::Result ReplaceableTarget(const std::wstring& final, DWORD& attributes) {
    attributes = GetFileAttributesW(final.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        return {code == ERROR_FILE_NOT_FOUND ? 0 : WindowsError::Errno(code)};
    }
    // Only a plain file is replaced: a folder, a device or a link under the name is left alone.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {EISDIR};
    if (attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) return {ENODEV};
    // The player's read-only mark protects the file, as the missing write bits do elsewhere.
    if (attributes & FILE_ATTRIBUTE_READONLY) return {EACCES};
    // Asked of the file itself, so that its access list and sharing decide as the write would.
    const HANDLE probe =
        CreateFileW(final.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return Failed();
    CloseHandle(probe);
    return {};
}

// The whole content into the file, and through the disk's cache.
bool WriteAll(HANDLE file, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, content.data() + done, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return FlushFileBuffers(file) != 0;
}

} // namespace

std::string AtomicFile::Result::Reason() const {
    return std::strerror(error);
}

AtomicFile::Result AtomicFile::Replaceable(const std::string& path) {
    DWORD attributes = 0;
    return ReplaceableTarget(WindowsText::Wide(path), attributes);
}

AtomicFile::Result AtomicFile::Write(const std::string& path, const std::string& content) {
    const std::wstring final = WindowsText::Wide(path);
    DWORD old = 0;
    if (const Result refused = ReplaceableTarget(final, old); !refused) return refused;
    // A temporary left by a killed save is simply written over.
    const std::wstring temp = final + L".tmp";
    const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed();
    Result result;
    if (!WriteAll(file, content)) result = Failed();
    CloseHandle(file);
    // The old file's marks go to the new one, as the POSIX write keeps the permission bits; the
    // rename then swaps it in whole, through to the disk before it returns.
    if (result && old != INVALID_FILE_ATTRIBUTES && (old & kKeptAttributes) &&
        !SetFileAttributesW(temp.c_str(), old & kKeptAttributes))
        result = Failed();
    if (result &&
        !MoveFileExW(temp.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = Failed();
    if (!result) DeleteFileW(temp.c_str());
    return result;
}
