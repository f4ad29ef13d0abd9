// Scratch folders through mkdtemp.
#include "host/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
    // mkdtemp rewrites the six X's in place, so pattern ends up naming the folder made. On failure
    // path_ stays empty, which Path reports and the destructor skips.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
