// Replacing a file's whole content so that it is either the old file or the new one, never a mix.
#pragma once

#include <string>

class AtomicFile {
  public:
    // Writes the content beside the file and renames it over (through a link, onto its target),
    // so that a write that fails or is cut off (disk full, killed process) leaves the previous
    // file whole. Anything but a regular file under that name is left alone. False when anything
    // failed; then nothing was changed.
    static bool Write(const std::string& path, const std::string& content);
};
