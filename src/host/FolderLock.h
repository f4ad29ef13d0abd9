// An advisory lock on the folder of a data file, held while a save reads, merges and replaces it.
#pragma once

#include <string>

// Copies of the game sharing a data folder take this lock around every read-merge-write of
// "score.dat" and "falKRIM.ini", so no copy replaces a file with one made before another copy's
// save. The lock is on the folder itself (flock on its descriptor), which leaves no lock file
// behind and works in a read-only folder too. A copy that cannot get it within kPatienceMs (a
// folder on a file system without locks, a copy stopped while saving) goes on without it, so a
// save is never held up for good. On Windows, which locks only files, the lock is on a hidden
// file "falkrim.lock" in the folder, made once and left there.
class FolderLock {
  public:
    static constexpr int kPatienceMs = 3000;

    // Locks the folder that holds the file at path.
    explicit FolderLock(const std::string& filePath);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
#ifdef _WIN32
    // The lock file's handle (Windows locks files, not folders).
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};
