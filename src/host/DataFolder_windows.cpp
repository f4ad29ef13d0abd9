// Choosing the folder for settings and records on Windows: beside the program, or under %APPDATA%.
#include "host/DataFolder.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <string>

#include "host/WindowsText.h"

std::string DataFolder::Choose(const std::string& programFolder) {
    // Windows' access lists answer only by trying: a file is made there and goes when closed.
    const std::wstring probe =
        WindowsText::Wide(programFolder) + L"\\falkrim-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return programFolder;
    }
    const std::string own = PerUser();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(WindowsText::Wide(own)), ec);
    return own;
}

std::string DataFolder::PerUser() {
    wchar_t* roaming = nullptr;
    std::string base;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &roaming) == S_OK)
        base = WindowsText::Utf8(roaming);
    CoTaskMemFree(roaming);
    return base + "\\falkrim";
}
