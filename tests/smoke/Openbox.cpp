// Openbox on a smoke test's display.
#include "Openbox.h"

#include <chrono>

#include "SmokeProcess.h"
#include <X11/Xatom.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

Openbox::Openbox(Display* display) : display_(display) {
    pid_ = fork();
    if (pid_ == 0) {
        // The child only execs; if openbox cannot be run, _exit(127) ends it at once without
        // running the parent's exit handlers or flushing its copied output buffers.
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    // Polled each try: one XA_WINDOW item in the property counts as ready, and the returned data
    // is freed every time, so repeated polls do not leak.
    ready_ = pid_ > 0 && SmokeProcess::WaitUpTo(10s, [&] {
                 Atom type = None;
                 int format = 0;
                 unsigned long count = 0, after = 0;
                 unsigned char* data = nullptr;
                 XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                    &type, &format, &count, &after, &data);
                 if (data) XFree(data);
                 return count == 1;
             });
}

Openbox::~Openbox() {
    // A failed fork leaves pid_ negative, so there is no child to stop; otherwise waitpid reaps it
    // after SIGTERM so no zombie outlives the test.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
