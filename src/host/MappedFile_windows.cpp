// Read-only mappings of plain files through CreateFileMappingW and MapViewOfFile.
#include "host/MappedFile.h"

#include <windows.h>

#include <cerrno>

#include "host/WindowsError.h"
#include "host/WindowsText.h"

MappedFile::MappedFile(const std::string& path, size_t maxBytes, RegularFile::Error& error) {
    if (!RegularFile::Size(path, error)) return;
    const HANDLE file = CreateFileW(WindowsText::Wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = WindowsError::Errno(GetLastError());
        return;
    }
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = ENODEV;
    } else if (!GetFileSizeEx(file, &size)) {
        error = WindowsError::Errno(GetLastError());
    } else if (static_cast<uintmax_t>(size.QuadPart) > maxBytes) {
        error = EFBIG;
    } else if (size.QuadPart == 0) {
        // Windows maps no empty file.
        error = 0;
    } else {
        // The view keeps the mapping alive once both handles are closed; while it exists, Windows
        // lets no one shorten the file under it.
        const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (!view) {
            error = WindowsError::Errno(GetLastError());
        } else {
            data_ = static_cast<const unsigned char*>(view);
            size_ = static_cast<size_t>(size.QuadPart);
        }
        if (mapping) CloseHandle(mapping);
    }
    CloseHandle(file);
}

MappedFile::~MappedFile() {
    if (data_) UnmapViewOfFile(data_);
}
