// Input-to-screen latency as a person feels it: starts a program under an X server, acts on it
// with the XTest extension (keys and clicks at the controls' places) and times until the screen
// stops changing. The Damage events of the root window report every drawing on the screen; the
// drawn area is then read back (MIT-SHM) and compared with what the screen showed before, so that
// a repaint with the same pixels is no change. The real program, a bare Qt window, a window with
// one line edit and one SVG, rofi -dmenu and dmenu are measured side by side, run after run, and
// the medians are printed as a table with ratios and targets. See README.md here.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Another build of the program, measured in the same runs as the first.
struct Variant {
    std::string label;
    std::string program;
};

struct Options {
    std::string trevalo;
    std::vector<Variant> variants;
    std::string list;
    std::string bare;
    std::string floor;      // the window with a line edit and an SVG
    std::string floorText;  // the same with the words of the program's first frame
    std::string rofi = "rofi";
    std::string dmenu;  // empty: not measured
    std::string names;
    std::filesystem::path work = std::filesystem::temp_directory_path();
    int runs = 5;
    int notices = 1;  // not-found notices per run of the program: more samples of a reload
    Ms quiet{250};
    Ms startQuiet{1000};
    bool trace = false;
};

// Where the windows are (no window manager runs, so they are where the programs put them) and
// where the controls are in them, in screen pixels.
struct Point {
    int x, y;
};
constexpr Point kMain{408, 196};
constexpr Point kOpenList{kMain.x + 152 + 15, kMain.y + 290 + 6};
constexpr Point kSearchField{kMain.x + 40 + 60, kMain.y + 256 + 9};
constexpr Point kAddPicture{kMain.x + 182 + 10, kMain.y + 342 + 10};
constexpr Point kNotice{510, 421};
constexpr Point kNoticeOk{kNotice.x + 80 + 28, kNotice.y + 80 + 11};
constexpr Point kEditor{483, 299};
constexpr Point kEditorName{kEditor.x + 40 + 112, kEditor.y + 68 + 10};
constexpr Point kEditorUrl{kEditor.x + 40 + 112, kEditor.y + 120 + 10};
constexpr Point kEditorSubmit{kEditor.x + 104 + 52, kEditor.y + 157 + 8};
// Away from every window, so that no control under the pointer reacts to it.
constexpr Point kAside{5, 5};

constexpr Ms kStartLimit{30000};
constexpr Ms kActionLimit{10000};

class Child final {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // `input`: a file for standard input, or empty; output goes to `log`.
    void Start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
               const std::string& input, const std::filesystem::path& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                         O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        const int error = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) Fail("cannot start " + argv[0] + ": " + std::strerror(error));
        name_ = argv[0];
    }

    void CheckRunning() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            Fail(name_ + " ended by itself (status " + std::to_string(status) + ")");
        }
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// The X connection: actions in, screen changes and window maps out.
class Screen final {
public:
    Screen(Ms quiet, Ms startQuiet, bool trace)
        : quiet_(std::chrono::duration_cast<Clock::duration>(quiet)),
          startQuiet_(std::chrono::duration_cast<Clock::duration>(startQuiet)),
          trace_(trace) {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) Fail("cannot open the X display (DISPLAY)");
        root_ = DefaultRootWindow(display_);
        int event, error, major, minor;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            Fail("the X server has no XTest extension");
        if (!XDamageQueryExtension(display_, &damageEvent_, &error))
            Fail("the X server has no Damage extension");
        if (!XShmQueryExtension(display_)) Fail("the X server has no MIT-SHM extension");
        XSelectInput(display_, root_, SubstructureNotifyMask);
        damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);

        // One shared segment of the screen's size serves every read-back.
        const int screen = DefaultScreen(display_);
        width_ = DisplayWidth(display_, screen);
        height_ = DisplayHeight(display_, screen);
        visual_ = DefaultVisual(display_, screen);
        depth_ = DefaultDepth(display_, screen);
        XImage* probe =
            XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                            &shm_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        if (probe == nullptr || probe->bits_per_pixel != 32)
            Fail("the X screen is not 24 or 32 bits deep");
        const std::size_t bytes =
            static_cast<std::size_t>(probe->bytes_per_line) * static_cast<std::size_t>(height_);
        XDestroyImage(probe);
        shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shm_.shmid < 0) Fail("no shared memory for reading the screen");
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        shm_.readOnly = False;
        if (shm_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display_, &shm_))
            Fail("cannot share memory with the X server");
        shown_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        XSync(display_, False);
        ReadBack({0, 0, width_, height_});
    }

    ~Screen() {
        RestoreKeys();
        XDamageDestroy(display_, damage_);
        XShmDetach(display_, &shm_);
        XSync(display_, False);
        shmdt(shm_.shmaddr);
        XCloseDisplay(display_);
    }

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Gives `keysym` a key of its own when the keyboard has none, on a keycode nothing uses.
    KeyCode KeyFor(KeySym keysym) {
        if (const KeyCode code = XKeysymToKeycode(display_, keysym); code != 0) return code;
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(display_, &low, &high);
        KeySym* map =
            XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
        for (int code = high; code >= low; --code) {
            const KeySym* syms = map + (code - low) * perCode;
            if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }) &&
                std::find(borrowed_.begin(), borrowed_.end(), code) == borrowed_.end()) {
                XFree(map);
                KeySym both[2] = {keysym, keysym};
                XChangeKeyboardMapping(display_, code, 2, both, 1);
                XSync(display_, False);
                borrowed_.push_back(static_cast<KeyCode>(code));
                return static_cast<KeyCode>(code);
            }
        }
        XFree(map);
        Fail("no free keycode for a keysym");
    }

    void MoveTo(Point at) {
        XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
        XFlush(display_);
    }

    // Each action is sent at once; the clock starts just before.
    Clock::time_point Click(Point at) {
        MoveTo(at);
        Settle();  // whatever the pointer's arrival changes
        const auto start = Begin();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        return start;
    }

    Clock::time_point Key(KeyCode code) {
        Settle();
        const auto start = Begin();
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        return start;
    }

    template <typename Action>
    Clock::time_point Launch(Action&& launch) {
        Settle();
        const auto start = Begin();
        starting_ = true;
        launch();
        return start;
    }

    // The time from `start` to the first window mapped since.
    Ms UntilMapped(Clock::time_point start, Child& child) {
        while (!firstMap_) {
            if (Clock::now() - start > kStartLimit) Fail("no window was mapped");
            child.CheckRunning();
            Pump(Clock::now() + std::chrono::milliseconds(50));
        }
        return *firstMap_ - start;
    }

    // The time from `start` to the last change of the screen before it stayed unchanged for the
    // quiet time (`startQuiet` for a program that starts: it may load its data after the first
    // paint). A program that starts has settled only once it has drawn its window, and a window
    // that appeared or went away only once the screen changed after that: a window that is
    // uncovered keeps showing what covered it until its program paints it.
    Ms UntilSettled(Clock::time_point start, Child& child, Ms within = kActionLimit) {
        const auto limit = std::chrono::duration_cast<Clock::duration>(within);
        const auto quiet = starting_ ? startQuiet_ : quiet_;
        for (;;) {
            const auto now = Clock::now();
            const bool drawn = lastChange_ && (!starting_ || firstMap_) &&
                               (!windowsChanged_ || *lastChange_ >= *windowsChanged_);
            if (drawn && now - *lastChange_ >= quiet) {
                starting_ = false;
                return *lastChange_ - start;
            }
            if (now - start > limit)
                Fail(lastChange_ ? "the screen did not settle" : "nothing changed on the screen");
            child.CheckRunning();
            const auto until = lastChange_ ? *lastChange_ + quiet : start + limit;
            Pump(std::min(until, now + std::chrono::milliseconds(50)));
        }
    }

    // Windows mapped and unmapped since the last action began.
    int Maps() const { return maps_; }
    int Unmaps() const { return unmaps_; }

    // Waits until the screen has not changed for the quiet time.
    void Settle() {
        const auto start = Clock::now();
        for (;;) {
            const auto now = Clock::now();
            const auto last = lastChange_ ? std::max(*lastChange_, start) : start;
            if (now - last >= quiet_) return;
            if (now - start > kActionLimit) Fail("the screen keeps changing");
            Pump(last + quiet_);
        }
    }

private:
    // A screen area: left, top, right, bottom (exclusive).
    struct Box {
        int x0, y0, x1, y1;
        Box Union(const Box& o) const {
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }
    };

    // Reads back what was drawn since the last look; a change of any pixel is a change.
    void CheckDrawn() {
        const Box box = *drawn_;
        drawn_.reset();
        const auto changed = ReadBack(box);
        if (changed) lastChange_ = drawnAt_;
        if (trace_) {
            std::printf("    %8.2f ms  drawn %dx%d+%d+%d", Ms(drawnAt_ - begun_).count(),
                        box.x1 - box.x0, box.y1 - box.y0, box.x0, box.y0);
            if (changed)
                std::printf(", changed %dx%d+%d+%d\n", changed->x1 - changed->x0,
                            changed->y1 - changed->y0, changed->x0, changed->y0);
            else
                std::printf(", nothing changed\n");
        }
    }

    // Reads `box` of the screen into `shown_`; returns the area of the pixels that differed.
    std::optional<Box> ReadBack(Box box) {
        box.x0 = std::clamp(box.x0, 0, width_);
        box.x1 = std::clamp(box.x1, 0, width_);
        box.y0 = std::clamp(box.y0, 0, height_);
        box.y1 = std::clamp(box.y1, 0, height_);
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        if (w <= 0 || h <= 0) return std::nullopt;
        XImage* image =
            XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, shm_.shmaddr,
                            &shm_, static_cast<unsigned>(w), static_cast<unsigned>(h));
        const bool read = XShmGetImage(display_, root_, image, box.x0, box.y0, AllPlanes);
        std::optional<Box> changed;
        if (read) {
            for (int y = 0; y < h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
                auto* kept = shown_.data() + static_cast<std::size_t>(box.y0 + y) * width_ + box.x0;
                if (std::memcmp(kept, row, static_cast<std::size_t>(w) * 4) == 0) continue;
                int first = 0, last = w - 1;
                while (kept[first] == row[first]) ++first;
                while (kept[last] == row[last]) --last;
                const Box line{box.x0 + first, box.y0 + y, box.x0 + last + 1, box.y0 + y + 1};
                changed = changed ? changed->Union(line) : line;
                std::memcpy(kept, row, static_cast<std::size_t>(w) * 4);
            }
        }
        image->data = nullptr;  // the shared segment is not the image's to free
        XDestroyImage(image);
        if (!read) Fail("cannot read the screen back");
        return changed;
    }

    Clock::time_point Begin() {
        lastChange_.reset();
        firstMap_.reset();
        windowsChanged_.reset();
        starting_ = false;
        maps_ = unmaps_ = 0;
        const auto now = Clock::now();
        begun_ = now;
        return now;
    }

    // Handles the events that arrive until `until`, each stamped with the time it was read.
    void Pump(Clock::time_point until) {
        const int fd = ConnectionNumber(display_);
        for (;;) {
            while (XPending(display_) > 0) {
                while (XPending(display_) > 0) Handle(Clock::now());
                if (drawn_) CheckDrawn();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() < 0) return;
            pollfd watch{fd, POLLIN, 0};
            if (poll(&watch, 1, static_cast<int>(left.count()) + 1) == 0) return;
        }
    }

    void Handle(Clock::time_point now) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == damageEvent_ + XDamageNotify) {
            const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            const Box box{area.x, area.y, area.x + area.width, area.y + area.height};
            drawn_ = drawn_ ? drawn_->Union(box) : box;
            drawnAt_ = now;
        } else if (event.type == MapNotify) {
            if (!firstMap_) firstMap_ = now;
            windowsChanged_ = now;
            ++maps_;
            if (trace_) std::printf("    %8.2f ms  map\n", Ms(now - begun_).count());
        } else if (event.type == UnmapNotify) {
            windowsChanged_ = now;
            ++unmaps_;
            if (trace_) std::printf("    %8.2f ms  unmap\n", Ms(now - begun_).count());
        }
    }

    void RestoreKeys() {
        for (const KeyCode code : borrowed_) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display_, code, 2, none, 1);
        }
        XSync(display_, False);
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    Clock::duration quiet_;
    Clock::duration startQuiet_;
    bool trace_;
    std::vector<KeyCode> borrowed_;
    Clock::time_point begun_ = Clock::now();
    std::optional<Clock::time_point> lastChange_;
    // Drawn since the last read-back, and when the last of it was reported.
    std::optional<Box> drawn_;
    Clock::time_point drawnAt_;
    int width_ = 0;
    int height_ = 0;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    XShmSegmentInfo shm_{};
    std::vector<std::uint32_t> shown_;  // the screen as last read back
    std::optional<Clock::time_point> firstMap_;
    std::optional<Clock::time_point> windowsChanged_;  // the last map or unmap
    int maps_ = 0;
    int unmaps_ = 0;
    bool starting_ = false;
};

// What is measured, in the order of the table.
enum Measure {
    StartMapped,
    StartSettled,
    KeyHit,
    KeyMiss,
    OpenList,
    NoticeOk,
    EditorSubmit,
    MeasureCount
};

constexpr const char* kMeasureNames[MeasureCount] = {
    "start → mapped",
    "start → settled",
    "keystroke → settled, hit",
    "keystroke → settled, miss",
    "open-list click → slide finished",
    "notice \"Ok\" → settled",
    "editor submit → settled",
};

enum Kind { Trevalo, Bare, Floor, FloorText, Rofi, Dmenu };

struct Target {
    Kind kind;
    std::string label;
    std::string program;
};

using Results = std::map<std::pair<std::size_t, Measure>, std::vector<double>>;

struct Keys {
    KeyCode hit, miss, erase, name, url;
};

// The programs measured: the program first, then its variants, the bare window, the window with a
// line edit and an SVG, the same with the program's words, and rofi.
std::vector<Target> TargetsOf(const Options& options) {
    std::vector<Target> targets;
    if (!options.trevalo.empty()) targets.push_back({Trevalo, "trevalo", options.trevalo});
    for (const auto& variant : options.variants)
        targets.push_back({Trevalo, variant.label, variant.program});
    if (!options.bare.empty()) targets.push_back({Bare, "bare Qt window", options.bare});
    if (!options.floor.empty()) targets.push_back({Floor, "line edit + SVG", options.floor});
    if (!options.floorText.empty())
        targets.push_back({FloorText, "line edit + SVG + words", options.floorText});
    if (!options.rofi.empty()) targets.push_back({Rofi, "rofi -dmenu", options.rofi});
    if (!options.dmenu.empty()) targets.push_back({Dmenu, "dmenu", options.dmenu});
    return targets;
}

class Bench final {
public:
    explicit Bench(const Options& options)
        : options_(options),
          targets_(TargetsOf(options)),
          screen_(options.quiet, options.startQuiet, options.trace) {
        keys_.hit = screen_.KeyFor(XK_Cyrillic_io);   // only the last name holds "ё"
        keys_.miss = screen_.KeyFor(XK_Cyrillic_IO);  // no name holds "Ё"
        keys_.erase = screen_.KeyFor(XK_BackSpace);
        keys_.name = screen_.KeyFor(XK_x);
        keys_.url = screen_.KeyFor(XK_y);
        screen_.MoveTo(kAside);
    }

    // Each run measures every target once, in turn, so that a busy spell of the machine falls on
    // all of them alike; each run starts with the next one, so that none is always first (the
    // first after another program's exit was seen to start slower).
    void Run() {
        for (int run = 1; run <= options_.runs; ++run) {
            for (std::size_t i = 0; i < targets_.size(); ++i) {
                const std::size_t t = (i + static_cast<std::size_t>(run - 1)) % targets_.size();
                switch (targets_[t].kind) {
                    case Trevalo:
                        RunTrevalo(run, t);
                        break;
                    case Bare:
                    case Floor:
                    case FloorText:
                        RunBare(run, t);
                        break;
                    case Rofi:
                        RunRofi(run, t);
                        break;
                    case Dmenu:
                        RunDmenu(run, t);
                        break;
                }
            }
        }
    }

    const std::vector<Target>& Targets() const { return targets_; }
    const Results& Figures() const { return results_; }

private:
    void Record(int run, std::size_t target, Measure measure, Ms time) {
        results_[{target, measure}].push_back(time.count());
        std::printf("run %d, %s: %s %.2f ms\n", run, targets_[target].label.c_str(),
                    kMeasureNames[measure], time.count());
        std::fflush(stdout);
    }

    static void Expect(bool holds, const char* what) {
        if (!holds) Fail(what);
    }

    Clock::time_point Start(Child& child, const std::vector<std::string>& argv,
                            const std::filesystem::path& dir, const std::string& input = {}) {
        screen_.MoveTo(kAside);
        return screen_.Launch(
            [&] { child.Start(argv, dir, input, options_.work / "programs.log"); });
    }

    void RunTrevalo(int run, std::size_t t) {
        // A fresh copy of the list each run, on the disk before the clock starts: the editor adds
        // a link to it.
        const auto dir = options_.work / "trevalo";
        std::filesystem::create_directories(dir);
        const auto list = dir / "list.link";
        std::filesystem::copy_file(options_.list, list,
                                   std::filesystem::copy_options::overwrite_existing);
        if (const int fd = open(list.c_str(), O_RDONLY); fd >= 0) {
            fsync(fd);
            close(fd);
        }

        Child app;
        auto start = Start(app, {targets_[t].program}, dir);
        Record(run, t, StartMapped, screen_.UntilMapped(start, app));
        Record(run, t, StartSettled, screen_.UntilSettled(start, app, kStartLimit));

        start = screen_.Click(kOpenList);
        Record(run, t, OpenList, screen_.UntilSettled(start, app));

        screen_.UntilSettled(screen_.Click(kSearchField), app);
        start = screen_.Key(keys_.hit);
        Record(run, t, KeyHit, screen_.UntilSettled(start, app));
        Expect(screen_.Maps() == 0, "a window appeared after a keystroke that finds a link");
        screen_.UntilSettled(screen_.Key(keys_.erase), app);

        for (int round = 0; round < options_.notices; ++round) {
            screen_.UntilSettled(screen_.Click(kSearchField), app);
            start = screen_.Key(keys_.miss);
            Record(run, t, KeyMiss, screen_.UntilSettled(start, app));
            Expect(screen_.Maps() == 1, "the not-found notice did not appear");

            start = screen_.Click(kNoticeOk);
            Record(run, t, NoticeOk, screen_.UntilSettled(start, app));
            Expect(screen_.Unmaps() >= 1, "the not-found notice did not close");
        }

        screen_.UntilSettled(screen_.Click(kAddPicture), app);
        Expect(screen_.Maps() == 1, "the editor did not appear");
        screen_.UntilSettled(screen_.Click(kEditorName), app);
        screen_.UntilSettled(screen_.Key(keys_.name), app);
        screen_.UntilSettled(screen_.Click(kEditorUrl), app);
        screen_.UntilSettled(screen_.Key(keys_.url), app);
        start = screen_.Click(kEditorSubmit);
        Record(run, t, EditorSubmit, screen_.UntilSettled(start, app));
        Expect(screen_.Unmaps() >= 1, "the editor did not close");
        screen_.MoveTo(kAside);
        app.Stop();
    }

    void RunBare(int run, std::size_t t) {
        Child app;
        const auto start = Start(app, {targets_[t].program}, options_.work);
        Record(run, t, StartMapped, screen_.UntilMapped(start, app));
        Record(run, t, StartSettled, screen_.UntilSettled(start, app, kStartLimit));
        app.Stop();
    }

    void RunRofi(int run, std::size_t t) {
        Child rofi;
        // Case-sensitive like the program's search, so that the miss finds nothing; a steady
        // text cursor, whose blinking would be taken for changes.
        auto start = Start(rofi,
                           {targets_[t].program, "-no-config", "-dmenu", "-case-sensitive",
                            "-theme-str", "entry { blink: false; }"},
                           options_.work, options_.names);
        Record(run, t, StartMapped, screen_.UntilMapped(start, rofi));
        Record(run, t, StartSettled, screen_.UntilSettled(start, rofi, kStartLimit));
        start = screen_.Key(keys_.hit);
        Record(run, t, KeyHit, screen_.UntilSettled(start, rofi));
        screen_.UntilSettled(screen_.Key(keys_.erase), rofi);
        start = screen_.Key(keys_.miss);
        Record(run, t, KeyMiss, screen_.UntilSettled(start, rofi));
        rofi.Stop();
    }

    // dmenu at its fastest: its speed varies about twice over between starts with the address
    // space laid out at random, so it runs without that (setarch -R). Case-sensitive, as the
    // program's search.
    void RunDmenu(int run, std::size_t t) {
        Child dmenu;
        auto start =
            Start(dmenu, {"setarch", "-R", targets_[t].program}, options_.work, options_.names);
        Record(run, t, StartMapped, screen_.UntilMapped(start, dmenu));
        Record(run, t, StartSettled, screen_.UntilSettled(start, dmenu, kStartLimit));
        start = screen_.Key(keys_.hit);
        Record(run, t, KeyHit, screen_.UntilSettled(start, dmenu));
        screen_.UntilSettled(screen_.Key(keys_.erase), dmenu);
        start = screen_.Key(keys_.miss);
        Record(run, t, KeyMiss, screen_.UntilSettled(start, dmenu));
        dmenu.Stop();
    }

    const Options& options_;
    std::vector<Target> targets_;
    Screen screen_;
    Keys keys_{};
    Results results_;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<double> MedianOf(const Results& results, std::optional<std::size_t> target,
                               Measure measure) {
    if (!target) return std::nullopt;
    const auto found = results.find({*target, measure});
    if (found == results.end() || found->second.empty()) return std::nullopt;
    return Median(found->second);
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Cell(std::optional<double> median) {
    return median ? Format("%.1f ms", *median) : "";
}

std::optional<std::size_t> FirstOf(const std::vector<Target>& targets, Kind kind) {
    for (std::size_t t = 0; t < targets.size(); ++t)
        if (targets[t].kind == kind) return t;
    return std::nullopt;
}

void PrintTable(const std::vector<Target>& targets, const Results& results, int runs) {
    const auto ours = FirstOf(targets, Trevalo);
    const auto bare = FirstOf(targets, Bare);
    const auto floor = FirstOf(targets, Floor);
    const auto floorText = FirstOf(targets, FloorText);
    const auto rofi = FirstOf(targets, Rofi);
    const auto dmenu = FirstOf(targets, Dmenu);
    std::printf("\nMedians of %d runs", runs);
    if (const auto found = results.find({ours.value_or(0), KeyMiss});
        ours && found != results.end() && found->second.size() != static_cast<std::size_t>(runs))
        std::printf(" (of %zu for the miss and the notice)", found->second.size());
    std::printf(":\n\n");
    std::printf(
        "| | trevalo | bare Qt window | line edit + SVG | + words | rofi -dmenu | dmenu | ratio | "
        "target |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int m = 0; m < MeasureCount; ++m) {
        const auto measure = static_cast<Measure>(m);
        const auto mine = MedianOf(results, ours, measure);
        const auto bareTime = MedianOf(results, bare, measure);
        const auto floorTime = MedianOf(results, floor, measure);
        const auto wordsTime = MedianOf(results, floorText, measure);
        const auto rofiTime = MedianOf(results, rofi, measure);
        const auto dmenuTime = MedianOf(results, dmenu, measure);
        // Start-up is compared with the bare window, keystrokes with rofi.
        const bool byBare = measure == StartMapped || measure == StartSettled;
        const auto other = byBare ? bareTime : rofiTime;
        std::string ratio, target;
        if (mine && other && *other > 0)
            ratio = Format(byBare ? "%.2f × bare" : "%.2f × rofi", *mine / *other);
        if (byBare && mine && floorTime && *floorTime > 0)
            ratio +=
                (ratio.empty() ? "" : ", ") + Format("%.2f × line edit + SVG", *mine / *floorTime);
        if (byBare && mine && wordsTime && *wordsTime > 0)
            ratio += (ratio.empty() ? "" : ", ") + Format("%.2f × + words", *mine / *wordsTime);
        if (!byBare && mine && dmenuTime && *dmenuTime > 0)
            ratio += (ratio.empty() ? "" : ", ") + Format("%.2f × dmenu", *mine / *dmenuTime);
        auto mark = [&](bool met, const char* limit) {
            target = std::string(limit) + (met ? ": met" : ": MISSED");
        };
        if (measure == StartSettled && mine && other) mark(*mine <= 1.2 * *other, "≤ 1.2 × bare");
        if (measure == KeyHit && mine && other) mark(*mine <= 0.25 * *other, "≤ 0.25 × rofi");
        if (measure == NoticeOk && mine) mark(*mine <= 1000.0 / 60, "≤ 16.7 ms");
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", kMeasureNames[m],
                    Cell(mine).c_str(), Cell(bareTime).c_str(), Cell(floorTime).c_str(),
                    Cell(wordsTime).c_str(), Cell(rofiTime).c_str(), Cell(dmenuTime).c_str(),
                    ratio.c_str(), target.c_str());
    }

    // The program's builds side by side, each against the first.
    std::vector<std::size_t> builds;
    for (std::size_t t = 0; t < targets.size(); ++t)
        if (targets[t].kind == Trevalo) builds.push_back(t);
    if (builds.size() < 2) return;
    std::printf("\nBuilds of the program, medians of %d runs (difference to %s):\n\n|", runs,
                targets[builds[0]].label.c_str());
    for (const std::size_t t : builds) std::printf(" | %s", targets[t].label.c_str());
    std::printf(" |\n|---");
    for (std::size_t i = 0; i < builds.size(); ++i) std::printf("|---");
    std::printf("|\n");
    for (int m = 0; m < MeasureCount; ++m) {
        const auto measure = static_cast<Measure>(m);
        const auto first = MedianOf(results, builds[0], measure);
        std::printf("| %s", kMeasureNames[m]);
        for (const std::size_t t : builds) {
            const auto median = MedianOf(results, t, measure);
            std::string cell = Cell(median);
            if (t != builds[0] && median && first) cell += Format(" (%+.1f)", *median - *first);
            std::printf(" | %s", cell.c_str());
        }
        std::printf(" |\n");
    }
}

[[noreturn]] void Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--trevalo PROGRAM --list LIST_FILE [--variant LABEL=PROGRAM]...]\n"
                 "          [--bare PROGRAM] [--floor PROGRAM] [--floor-text PROGRAM]\n"
                 "          [--rofi PROGRAM --names NAMES_FILE | --rofi ''] [--dmenu PROGRAM]\n"
                 "          [--runs N] [--notices N] [--quiet MS] [--start-quiet MS] [--work DIR]\n"
                 "          [--trace]\n",
                 self);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(argv[0]);
            return argv[++i];
        };
        if (arg == "--trevalo") {
            options.trevalo = value();
        } else if (arg == "--variant") {
            const std::string variant = value();
            const auto equals = variant.find('=');
            if (equals == std::string::npos || equals == 0) Usage(argv[0]);
            options.variants.push_back({variant.substr(0, equals), variant.substr(equals + 1)});
        } else if (arg == "--list") {
            options.list = value();
        } else if (arg == "--bare") {
            options.bare = value();
        } else if (arg == "--floor") {
            options.floor = value();
        } else if (arg == "--floor-text") {
            options.floorText = value();
        } else if (arg == "--rofi") {
            options.rofi = value();
        } else if (arg == "--dmenu") {
            options.dmenu = value();
        } else if (arg == "--names") {
            options.names = value();
        } else if (arg == "--runs") {
            options.runs = std::stoi(value());
        } else if (arg == "--notices") {
            options.notices = std::stoi(value());
        } else if (arg == "--quiet") {
            options.quiet = Ms(std::stod(value()));
        } else if (arg == "--start-quiet") {
            options.startQuiet = Ms(std::stod(value()));
        } else if (arg == "--work") {
            options.work = value();
        } else if (arg == "--trace") {
            options.trace = true;
        } else {
            Usage(argv[0]);
        }
    }
    const bool programs = !options.trevalo.empty() || !options.variants.empty();
    if ((programs && options.list.empty()) ||
        ((!options.rofi.empty() || !options.dmenu.empty()) && options.names.empty()) ||
        options.runs < 1 || options.notices < 1)
        Usage(argv[0]);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    try {
        Bench bench(options);
        bench.Run();
        PrintTable(bench.Targets(), bench.Figures(), options.runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "latency: %s\n", e.what());
        return 1;
    }
    return 0;
}
