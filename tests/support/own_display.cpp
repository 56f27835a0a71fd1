#include "tests/support/own_display.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace testsupport {

namespace {

// Runs the program as a child that gets SIGTERM when this process ends, its output
// silenced (openbox reports the server going away first).
pid_t startChild(const char* program, char* const argv[], int keepFd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    for (int fd = 3; fd < 64; ++fd) {
        if (fd != keepFd) close(fd);
    }
    execvp(program, argv);
    _exit(127);
}

// -noreset: when its last client goes (a program the test kills), the server would reset, and
// a program started again at that moment could not open the display.
std::string startXvfb(std::string screen = "1280x1024x24") {
    int fds[2];
    if (pipe(fds) != 0) return "";
    std::string fd = std::to_string(fds[1]);
    char* const argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), fd.data(),
                          const_cast<char*>("-screen"), const_cast<char*>("0"),
                          screen.data(), const_cast<char*>("-nolisten"),
                          const_cast<char*>("tcp"), const_cast<char*>("-noreset"), nullptr};
    const pid_t pid = startChild("Xvfb", argv, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

// openbox announces itself on the root window once it manages the screen.
bool windowManagerRuns(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &data);
    const bool runs = data != nullptr && count == 1;
    if (data != nullptr) XFree(data);
    XCloseDisplay(d);
    return runs;
}

}  // namespace

bool startOwnDisplay() {
    const std::string display = startXvfb();
    if (display.empty()) return false;
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

std::string startSeparateDisplay(const std::string& screen) {
    return startXvfb(screen);
}

bool startOwnDisplayWithWindowManager() {
    if (!startOwnDisplay()) return false;
    const std::string display = std::getenv("DISPLAY");
    // Its log and session files go to a folder of this process's own, and it reads no
    // settings of the home: window managers of tests side by side share nothing.
    static const TempFolder home("brettspiel-openbox");
    std::string cache = "XDG_CACHE_HOME=" + (home.path() / "cache").string();
    std::string config = "XDG_CONFIG_HOME=" + (home.path() / "config").string();
    char* const argv[] = {const_cast<char*>("env"), cache.data(), config.data(),
                          const_cast<char*>("openbox"), nullptr};
    pid_t windowManager = startChild("env", argv, -1);
    for (int i = 0; i < 2400 && windowManager > 0; ++i) {  // up to a minute on a busy machine
        if (windowManagerRuns(display)) return true;
        // One that gave up (on a slow start) is started again.
        if (waitpid(windowManager, nullptr, WNOHANG) == windowManager)
            windowManager = startChild("env", argv, -1);
        usleep(25000);
    }
    return false;
}

void maximiseWindow() {
    Display* d = glXGetCurrentDisplay();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = glXGetCurrentDrawable();
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XFlush(d);
}

std::string classOfCurrentWindow() {
    XClassHint hint{};
    if (XGetClassHint(glXGetCurrentDisplay(), glXGetCurrentDrawable(), &hint) == 0) return "";
    const std::string c = std::string(hint.res_name) + " " + hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return c;
}

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

}  // namespace testsupport
