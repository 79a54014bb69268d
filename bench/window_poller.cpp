// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports how long it takes until a top-level window with the given title
// is mapped on the X display; then ends the program. It looks when the server tells it that a
// window was mapped, and otherwise every 10 milliseconds, so that it takes little of the time
// of the cores it shares with the program and the server: looking every 200 microseconds, the
// poller and the server's answers had taken about a fifth of a core from the program.
//   window_poller TITLE PROGRAM [ARGUMENT...]   prints the milliseconds, exits 1 after 10 s
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

bool HasMappedWindow(Display* display, Window window, const char* title, int depth) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) != 0 && name != nullptr) {
            const bool match = std::strcmp(name, title) == 0;
            XFree(name);
            if (match) {
                return true;
            }
        }
    }
    if (depth == 2) {  // top-levels, and their frames when a window manager reparents them
        return false;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = HasMappedWindow(display, children[i], title, depth + 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;  // a window may vanish between the query and the look at it
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: window_poller TITLE PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("window_poller: no X display\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    // Every window mapped among the top-levels; a reparenting window manager's frame is mapped
    // there once the window inside it is.
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    bool look = true;  // at the start, and at each map or timeout after it
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        if (look && HasMappedWindow(display, root, argv[1], 0)) {
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - start;
            std::printf("%.1f\n", elapsed.count());
            status = 0;
            break;
        }
        // Events may wait in the queue already, read with the answers to the last look.
        look = XPending(display) == 0 && poll(&connection, 1, 10) <= 0;  // also a late title
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            look = look || event.type == MapNotify;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return status;
}
