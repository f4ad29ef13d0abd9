// The errno values and texts of Windows' error codes.
#include "host/WindowsError.h"

#include <windows.h>

#include <cerrno>

#include "host/WindowsText.h"

// Several codes fold into one errno each: a missing folder reads as ENOENT just like a missing
// file, and a file held by another process (sharing or lock violation) as EBUSY.
int WindowsError::Errno(unsigned long code) {
    switch (code) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_MOD_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself, so the pointer's
// address is passed in place of a buffer and LocalFree releases it; IGNORE_INSERTS leaves
// placeholders such as %1 as they are.
std::string WindowsError::Message(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the lookup fails, text stays null and length is 0, which gives an empty message.
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    // System texts end in a line break, sometimes after a space, and all of it is trimmed from the
    // end.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    // A code with no system text still gets a message naming its number, such as "Windows error
    // 12345".
    if (message.empty()) return "Windows error " + std::to_string(code);
    return WindowsText::Utf8(message);
}
