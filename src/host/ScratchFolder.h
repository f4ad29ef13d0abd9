// A new empty folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <string>

class ScratchFolder {
  public:
    // Makes "<temporary folder>/<prefix><six random characters>", a name no one else holds.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with a trailing separator, as the program folder is given; empty when none
    // could be made.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};
