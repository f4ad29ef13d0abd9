// Replacing a file's whole content so that it is either the old file or the new one, never a mix.
#pragma once

#include <string>

class AtomicFile {
  public:
    // How a write ended: error is 0 when it went through, else the system's reason (errno).
    struct Result {
        int error = 0;
        explicit operator bool() const { return error == 0; }
        // The system's words for the error ("No space left on device").
        std::string Reason() const;
    };

    // Writes the content beside the file, in a temporary named for this save alone, and renames it
    // over (through a link, onto its target), so that a write that fails or is cut off (disk full,
    // killed process) leaves the previous file whole, and two processes saving at once never share
    // a temporary. Temporaries that killed processes left beside the file go with the next save. The new file
    // keeps the old one's permission bits. Anything but a regular file under that name is left alone, and so
    // is a file the player protected (see Replaceable). When it fails, nothing was changed.
    static Result Write(const std::string& path, const std::string& content);
    // Whether Write may replace the file: it is missing, or a regular file that someone may write
    // and that this process may write. The superuser is held back by the first rule too, so a
    // file made read-only stays as it is for everyone.
    static Result Replaceable(const std::string& path);
    // Removes the temporaries in the folder whose names begin with stem (every one when it is
    // empty) that saves of processes no longer running left; regular files only, and at most a few
    // thousand names are looked at.
    static void ClearStale(const std::string& folder, const std::string& stem = "");
};
