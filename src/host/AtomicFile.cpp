// Whole-file replacement through a temporary file and a rename.
#include "host/AtomicFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

bool AtomicFile::Write(const std::string& path, const std::string& content) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    const std::string final = ec ? path : target.string();
    const std::string temp = final + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ok && fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), final.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
