// Waits until a program has read every X event sent to it so far: sends its window _NET_WM_PING
// messages, each once the program has answered the one before, and waits for the answers.
// Usage: e2e_x_ping WINDOW [COUNT]. Exit status 0 once answered, 1 when an answer takes over ten
// seconds, 2 on wrong use or no X server.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

bool Answered(Display* display, Atom ping, long serial,
              std::chrono::steady_clock::time_point until) {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                event.xclient.data.l[1] == serial)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s WINDOW [COUNT]\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int count = argc == 3 ? std::atoi(argv[2]) : 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // The answer goes to the root window, to those watching its structure.
    XSelectInput(display, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    for (long serial = 1; serial <= count; ++serial) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = serial;  // stands for the time stamp, and tells answers apart
        event.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        if (!Answered(display, ping, serial,
                      std::chrono::steady_clock::now() + std::chrono::seconds(10))) {
            std::fprintf(stderr, "%s: window %lu did not answer ping %ld\n", argv[0], window,
                         serial);
            return 1;
        }
    }
    XCloseDisplay(display);
    return 0;
}
