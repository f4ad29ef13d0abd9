// CutOffWrites: a full disk, as far as the files this process writes can tell.
#pragma once

#include <sys/resource.h>

#include <csignal>

// A file size limit stops writes after a few bytes, as a full disk would; unlike folder
// permissions it binds the superuser too.
class CutOffWrites {
  public:
    CutOffWrites() : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~CutOffWrites() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};
