// Scratch folders on Windows: a random name, made with CreateDirectoryW until one is free.
#include "host/ScratchFolder.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "host/WindowsText.h"

namespace {

constexpr int kTries = 100;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::random_device seed;
    std::mt19937 random(seed());
    // sizeof counts the terminating NUL, so the last valid index is sizeof - 2, which picks among
    // the 36 letters and digits.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        const std::filesystem::path folder = temp / WindowsText::Wide(name);
        // CreateDirectoryW fails when the name is taken, so success means the folder has just been
        // made.
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            path_ = WindowsText::Utf8(folder.wstring()) + "\\";
            return;
        }
        // Only a name already in use earns another try. Any other error, or 100 names in use,
        // leaves path_ empty.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(std::filesystem::path(WindowsText::Wide(path_)), ec);
}
