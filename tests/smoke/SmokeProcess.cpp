// Starting the game in a temporary folder and talking to its window through Xlib.
#include "SmokeProcess.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "DefaultKeyFile.h"
#include "EmptyRecords.h"
#include "OrdinaryUser.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Lays an empty file over this one for the calling process and those it starts, no other.
bool Cover(const fs::path& file) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// A window of the game may go away at any moment (the game ends, a box closes): a request about it
// then fails, which the caller sees as an empty answer, instead of Xlib's default of ending the
// whole test program.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

Display* OpenDisplay() {
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(nullptr);
}

} // namespace

bool SmokeProcess::Keys(Window w, const std::string& keys) {
    return RunQuietly("xdotool windowfocus --sync " + std::to_string(w) + " key --delay 120 " + keys);
}

std::string SmokeProcess::Shot(Window w, const std::string& name) {
    const std::string path = std::string(FALKRIM_BINARY_DIR) + "/screen_" + name + ".png";
    fs::remove(path);
    RunQuietly("import -window " + std::to_string(w) + " " + path);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

SmokeProcess::SmokeProcess() {
    fs::copy_file(FALKRIM_EXE, Folder() / "falkrim");
    const fs::path sounds = fs::path(FALKRIM_EXE).parent_path() / "sound.dat";
    if (fs::exists(sounds)) fs::copy_file(sounds, Folder() / "sound.dat");
    WriteEmptyRecords(Folder());
    display_ = OpenDisplay();
}

void SmokeProcess::LoseRecords() {
    fs::remove(Folder() / "score.dat");
    std::ofstream(Folder() / "falKRIM.ini", std::ios::binary) << kDefaultKeyFile;
}

SmokeProcess::SmokeProcess(const std::filesystem::path& sharedFolder) : dir_(sharedFolder) {
    display_ = OpenDisplay();
}

SmokeProcess::~SmokeProcess() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
        // The whole group: SDL shows a message box from a child process, which would outlive
        // the game with its windows and mislead the tests after this one.
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
}

bool SmokeProcess::Start(const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    return Launch(unset, set, false);
}

bool SmokeProcess::StartAsOrdinaryUser() {
    if (!display_) return false;
    // The X server's cookie is readable by its owner only; the user is let in by name instead.
    if (geteuid() == 0) {
        static char type[] = "localuser", name[] = "nobody";
        XServerInterpretedAddress user{sizeof type - 1, sizeof name - 1, type, name};
        XHostAddress host{FamilyServerInterpreted, sizeof user, reinterpret_cast<char*>(&user)};
        XAddHost(display_, &host);
        XSync(display_, False);
    }
    return Launch({"XAUTHORITY"}, {}, true);
}

bool SmokeProcess::StartWith(const std::vector<std::string>& arguments) {
    return Launch({}, {}, false, arguments);
}

bool SmokeProcess::StartWithout(const std::filesystem::path& library) {
    return Launch({}, {}, false, {}, library);
}

bool SmokeProcess::Launch(const std::vector<std::string>& unset, const std::vector<std::string>& set,
                          bool ordinaryUser, const std::vector<std::string>& arguments,
                          const std::filesystem::path& covered) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool drop = false;
        for (const std::string& name : unset)
            drop |= entry.rfind(name + "=", 0) == 0;
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string exe = (Folder() / "falkrim").string();
    const std::string err = (Folder() / "stderr.txt").string();
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // A group of its own, so that SDL's message-box child goes down with the game.
        setpgid(0, 0);
        const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        if (ordinaryUser && !BecomeOrdinaryUser()) _exit(126);
        if (!covered.empty() && !Cover(covered)) _exit(126);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    return pid_ > 0;
}

// A window manager puts each top-level window into a frame of its own, a level or two down.
std::optional<Window> SmokeProcess::Lookup(const char* title, std::optional<Window> notThis) {
    std::optional<Window> found;
    const std::function<void(Window, int)> search = [&](Window w, int depth) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count && !found; ++i)
            if (Title(children[i]) == title && children[i] != notThis) found = children[i];
        for (unsigned i = 0; i < count && !found && depth > 0; ++i)
            search(children[i], depth - 1);
        if (children) XFree(children);
    };
    if (display_) search(DefaultRootWindow(display_), 2);
    return found;
}

std::optional<Window> SmokeProcess::FindWindow(const char* title, std::optional<Window> notThis) {
    if (!display_) return std::nullopt;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (const std::optional<Window> found = Lookup(title, notThis)) return found;
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

bool SmokeProcess::Shows(const char* title) {
    return Lookup(title).has_value();
}

void SmokeProcess::Signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

bool SmokeProcess::CloseBox(const char* caption) {
    const std::optional<Window> box = FindWindow(caption);
    if (box) SendDeleteWindow(*box);
    return box.has_value();
}

// The title as a desktop reads it: the UTF-8 _NET_WM_NAME, which a program in a UTF-8 locale sets
// (its WM_NAME then has a type XFetchName does not read).
std::string SmokeProcess::Title(Window w) {
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, w, name, 0, 256, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return title;
}

std::optional<int32_t> SmokeProcess::Screen(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<int32_t> screen;
    if (display_ &&
        XGetWindowProperty(display_, w, XInternAtom(display_, "_FALKRIM_SCREEN", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as longs.
        if (type == XA_CARDINAL && format == 32 && items == 1)
            screen = static_cast<int32_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return screen;
}

XWindowAttributes SmokeProcess::Attributes(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &a.x, &a.y, &child);
    return a;
}

// A client message about window `about`, of this type with two data words, sent to `to`.
void SmokeProcess::SendMessage(Window to, Window about, const char* type, long first, long second,
                               long mask) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = XInternAtom(display_, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    XSendEvent(display_, to, False, mask, &e);
    XFlush(display_);
}

void SmokeProcess::SendDeleteWindow(Window w) {
    SendMessage(w, w, "WM_PROTOCOLS", static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)),
                CurrentTime, NoEventMask);
}

void SmokeProcess::AskWindowManagerToClose(Window w) {
    // The second word: asked by a pager or panel, that is by the user.
    SendMessage(DefaultRootWindow(display_), w, "_NET_CLOSE_WINDOW", CurrentTime, 2,
                SubstructureRedirectMask | SubstructureNotifyMask);
}

bool SmokeProcess::UndoesForcedResize(Window w) {
    XResizeWindow(display_, w, 800, 600);
    XSync(display_, False);
    return WaitFor([&] {
        const XWindowAttributes now = Attributes(w);
        return now.width == 640 && now.height == 480;
    });
}

bool SmokeProcess::MoveTo(Window w, int x, int y) {
    XMoveWindow(display_, w, x, y);
    XSync(display_, False);
    return WaitFor([&] {
        const XWindowAttributes now = Attributes(w);
        return now.x == x && now.y == y;
    });
}

std::vector<unsigned long> SmokeProcess::Pixels(Window w, int x, int y, int width, int height) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display_, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            pixels.push_back(XGetPixel(image, i, j));
    XDestroyImage(image);
    return pixels;
}

bool SmokeProcess::Drawn(Window w) {
    return WaitUpTo(10s, [&] {
        const XWindowAttributes a = Attributes(w);
        const std::vector<unsigned long> pixels = Pixels(w, 0, 0, a.width, a.height);
        return std::any_of(pixels.begin(), pixels.end(),
                           [&](unsigned long p) { return p != pixels.front(); });
    });
}

bool SmokeProcess::WaitFor(const std::function<bool()>& condition) {
    return WaitUpTo(2s, condition);
}

bool SmokeProcess::WaitUpTo(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::optional<int> SmokeProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

std::string SmokeProcess::ErrorOutput() const {
    std::ifstream in(Folder() / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<long> SmokeProcess::PeakMemoryKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> SmokeProcess::WaitedForProcessor() const {
    // The second count is the nanoseconds spent runnable on a run queue.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/schedstat");
    unsigned long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting)) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(waiting));
}
