// A fresh empty folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "host/ScratchFolder.h"

class TempFolder {
  public:
    TempFolder() : scratch_("falkrim-") {
        if (scratch_.Path().empty()) throw std::runtime_error("no temporary folder could be made");
        path_ = std::filesystem::path(scratch_.Path()).parent_path();
    }

    // The folder with a trailing separator, as the program folder is given.
    std::string Path() const { return path_.string() + "/"; }
    const std::filesystem::path& Dir() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  private:
    ScratchFolder scratch_;
    std::filesystem::path path_;
};
