// The game executable run from a fresh folder of its own, watched through the X server.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"

// Copies the executable (and the sound archive when built) into an empty temporary program
// folder, starts it there and offers what a black-box test needs: its window, the window's
// attributes, a close as a window manager sends it, the exit status and what it wrote.
class SmokeProcess {
  public:
    SmokeProcess();
    // A second copy of the game in the folder of another, which holds the executable already.
    explicit SmokeProcess(const std::filesystem::path& sharedFolder);
    ~SmokeProcess();
    SmokeProcess(const SmokeProcess&) = delete;
    SmokeProcess& operator=(const SmokeProcess&) = delete;

    // Starts the game with these environment variables removed, and those given as "NAME=value"
    // added.
    bool Start(const std::vector<std::string>& unset = {}, const std::vector<std::string>& set = {});
    // Starts the game as an ordinary user (see OrdinaryUser.h), let onto the X server by name.
    bool StartAsOrdinaryUser();
    // Starts the game with these command-line arguments.
    bool StartWith(const std::vector<std::string>& arguments);
    // Starts the game with this file (a shared library) unreadable as one: in a mount namespace of
    // the game's own, an empty file lies over it. Superuser only; the start fails otherwise.
    bool StartWithout(const std::filesystem::path& library);
    const std::filesystem::path& Folder() const { return dir_; }
    // The folder as where the game ran before and its records went: the default settings file
    // and no record file, so that start-up tells of the missing records in a box.
    void LoseRecords();

    Display* display() const { return display_; }
    // The top-level window with this title, waited for up to ten seconds.
    std::optional<Window> FindWindow(const char* title = "falKRIM", std::optional<Window> notThis = {});
    // Whether such a window is there now.
    bool Shows(const char* title);
    // Size, and position on the screen (not relative to a parent).
    XWindowAttributes Attributes(Window w);
    void SendDeleteWindow(Window w);
    // Asks the window manager to close the window, as a panel or its own close button does
    // (EWMH's _NET_CLOSE_WINDOW): it then tells the program in its own way.
    void AskWindowManagerToClose(Window w);
    void Signal(int number);
    // Closes the message box with this caption, waited for as FindWindow waits; false when none
    // appeared.
    bool CloseBox(const char* caption);
    // Forces the window to 800 x 600; true when the game sets it back to 640 x 480.
    bool UndoesForcedResize(Window w);
    std::string Title(Window w);
    // The screen the window shows, as the game names it on the window (a ScreenStates value, in
    // the property _FALKRIM_SCREEN); nothing before its first frame.
    std::optional<int32_t> Screen(Window w);
    // Moves the window's top-left corner to (x, y) on the screen; true once it stands there.
    bool MoveTo(Window w, int x, int y);
    // Whether the window has been drawn in, waited for as FindWindow waits: its pixels are not all
    // of one colour (a message box shows its text and buttons a moment after it is mapped).
    bool Drawn(Window w);
    // The pixels of a rectangle of the window, row by row; empty when they cannot be read.
    std::vector<unsigned long> Pixels(Window w, int x, int y, int width, int height);

    // Focuses the window and types the keys (xdotool key names), 120 ms apart.
    static bool Keys(Window w, const std::string& keys);
    // A picture of the window as screen_<name>.png in the build folder, for people to look at;
    // its bytes, empty when none could be taken.
    static std::string Shot(Window w, const std::string& name);

    // Polls the condition for up to two seconds.
    bool WaitFor(const std::function<bool()>& condition);
    // Polls the condition every 50 ms for up to `limit`.
    static bool WaitUpTo(std::chrono::milliseconds limit, const std::function<bool()>& condition);
    // The exit status, or nothing when the process did not end in time.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    std::string ErrorOutput() const;
    // The running game's peak resident memory (VmHWM) in kilobytes; nothing once it has ended.
    std::optional<long> PeakMemoryKb() const;
    // How long the running game's main thread has waited for a processor while it had work to do:
    // time the machine's other load took from it, not the game's own work. Nothing once it has
    // ended or where the kernel keeps no such count.
    std::optional<std::chrono::milliseconds> WaitedForProcessor() const;
    // The running game's process id; -1 once it has ended.
    pid_t Pid() const { return pid_; }

  private:
    void SendMessage(Window to, Window about, const char* type, long first, long second, long mask);
    std::optional<Window> Lookup(const char* title, std::optional<Window> notThis = {});
    bool Launch(const std::vector<std::string>& unset, const std::vector<std::string>& set, bool ordinaryUser,
                const std::vector<std::string>& arguments = {}, const std::filesystem::path& covered = {});

    TempFolder folder_;
    std::filesystem::path dir_ = folder_.Dir();
    Display* display_ = nullptr;
    pid_t pid_ = -1;
};
