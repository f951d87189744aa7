// Waits until a program has read every X event sent to it so far: sends its window _NET_WM_PING
// messages, each once the program has answered the one before, and waits for the answers.
// Usage: e2e_x_ping WINDOW [COUNT]. Exit status 0 once answered, 1 when an answer takes over ten
// seconds, 2 on wrong use or no X server.
// e2e_x_ping --compositing: exit status 0 when a compositing manager runs on screen 0, else 1.
// e2e_x_ping --desktop R,G,B: the desktop in one colour, as compositing managers draw it too
// (they read the root window's picture from _XROOTPMAP_ID).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
    if (std::string_view(argv[1]) == "--compositing") {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 2;
        const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
        const bool owned = XGetSelectionOwner(display, selection) != None;
        XCloseDisplay(display);
        return owned ? 0 : 1;
    }
    if (std::string_view(argv[1]) == "--desktop" && argc == 3) {
        unsigned r = 0, g = 0, b = 0;
        Display* display = XOpenDisplay(nullptr);
        if (!display || std::sscanf(argv[2], "%u,%u,%u", &r, &g, &b) != 3) return 2;
        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        const Pixmap pixmap = XCreatePixmap(display, root, 1, 1, DefaultDepth(display, screen));
        const GC gc = XCreateGC(display, pixmap, 0, nullptr);
        XSetForeground(display, gc, (r << 16) | (g << 8) | b);  // the 24-bit TrueColor of Xvfb
        XFillRectangle(display, pixmap, gc, 0, 0, 1, 1);
        XFreeGC(display, gc);
        XSetWindowBackgroundPixmap(display, root, pixmap);
        XClearWindow(display, root);
        const long id = static_cast<long>(pixmap);
        XChangeProperty(display, root, XInternAtom(display, "_XROOTPMAP_ID", False), XA_PIXMAP, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        // The picture must outlive this program.
        XSetCloseDownMode(display, RetainPermanent);
        XCloseDisplay(display);
        return 0;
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
