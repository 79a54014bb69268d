// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports how long it takes until a top-level window with the given title
// is mapped on the X display, polling every 200 microseconds; then ends the program.
//   window_poller TITLE PROGRAM [ARGUMENT...]   prints the milliseconds, exits 1 after 10 s
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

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
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        if (HasMappedWindow(display, DefaultRootWindow(display), argv[1], 0)) {
            const std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - start;
            std::printf("%.1f\n", elapsed.count());
            status = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return status;
}
