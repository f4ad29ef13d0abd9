// Ctrl+C, Ctrl+Break and the console's close, logoff and shutdown as a request to close the window.
#include "host/SignalWatch.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>

namespace {

// Written by the destructor: the watching thread ends.
constexpr char kStop = 0;
// How long a close, logoff or shutdown of the console waits for the game to end by itself before
// Windows ends it (Windows allows a close five seconds).
constexpr DWORD kEndingMs = 4500;

// The write end of the pipe, and the event the destructor sets once the game has closed.
int gWriteEnd = -1;
HANDLE gClosed = nullptr;

// Runs on a thread Windows starts for each event.
BOOL WINAPI OnControl(DWORD event) {
    const char byte = static_cast<char>(event + 1);
    if (gWriteEnd < 0 || _write(gWriteEnd, &byte, 1) != 1) return FALSE;
    // After these three Windows ends the process as soon as the handler returns: it waits for the
    // game's own close, so that the settings and records are written first.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(gClosed, kEndingMs);
    return TRUE;
}

// A message box of this process: SDL's boxes are dialogs of the standard class.
BOOL CALLBACK CloseBox(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = {};
    if (process == GetCurrentProcessId() && GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32770") == 0)
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

SignalWatch::SignalWatch(std::function<void()> wake) : wake_(std::move(wake)) {
    if (_pipe(pipe_, 256, _O_BINARY | _O_NOINHERIT) != 0) return;
    gWriteEnd = pipe_[1];
    // One event for the program's life: a handler may still wait on it as a watch ends.
    if (!gClosed) gClosed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(gClosed);
    thread_ = std::thread([this] { Watch(); });
    SetConsoleCtrlHandler(OnControl, TRUE);
}

SignalWatch::~SignalWatch() {
    SetConsoleCtrlHandler(OnControl, FALSE);
    if (thread_.joinable()) {
        const char stop = kStop;
        _write(pipe_[1], &stop, 1);
        thread_.join();
    }
    gWriteEnd = -1;
    for (int end : pipe_)
        if (end >= 0) _close(end);
    if (gClosed) SetEvent(gClosed);
}

void SignalWatch::Watch() {
    for (;;) {
        char byte = kStop;
        if (_read(pipe_[0], &byte, 1) <= 0 || byte == kStop) return;
        caught_ = true;
        wake_();
        EndBox();
    }
}

// The box's caller marks it shown before it looks at Caught(), so either it never shows the box
// or this sees the mark; the box may not exist yet, hence the loop. Closing it answers as its
// escape button would.
void SignalWatch::EndBox() {
    while (boxShown_) {
        EnumWindows(CloseBox, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
