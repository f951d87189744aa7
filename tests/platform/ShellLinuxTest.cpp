// The Linux shell driven against stand-in desktop tools: stub scripts first on PATH record how
// they were called, so the tests see exactly what a real opener would receive.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventLoopWait.h"
#include "TestFiles.h"
#include "app/Failures.h"
#include "platform/Cp1251.h"
#include "platform/Shell.h"
#include "platform/WindowSystem.h"

namespace trevalo::platform::test {
namespace {

namespace fs = std::filesystem;

// Drives the shell against scripts on a replaced PATH and checks what those scripts recorded. The
// fixture points PATH, HOME and the XDG folders into a temporary folder and only then creates the
// shell. Each script appends its name, process ids, working folder and arguments to one log and,
// on ending, its process id to a second; Calls() reads the first log back as Call values. Failures
// arrive through a handler as message texts and gather in failures_. The waits run the event loop,
// and Settle waits out what was started, so a test can claim that nothing more happened.
struct Call {
    std::string program;
    std::string pid;
    std::string parent;  // the parent's process id
    std::string cwd;
    std::vector<std::string> args;
};

// Sets an environment variable for as long as the object lives and then puts the earlier state
// back. Objects for the same variable must end in the reverse order of their creation, as nested
// scopes and class members do, or an older value is restored too early.
class ScopedEnv final {
public:
    // The old state is read by the initialisers, before the body overwrites it.
    ScopedEnv(const char* name, const std::string& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, QByteArray::fromStdString(value));
    }
    // A copy would restore the variable a second time, possibly after a newer value was set.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        // qgetenv returns an empty array both for an empty variable and for one that is not set.
        // had_ keeps the two apart, so a variable that was absent is removed again and not left
        // empty.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The callers pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The desktop's MIME database alone, without the applications beside it: the fixture hides the
// system's desktop entries but the shell still needs to know file types. Made once per run, as Qt
// reads the database once.
fs::path SystemMimeOnly() {
    // Static, so the folder outlives every fixture that puts it into XDG_DATA_DIRS.
    static const TempDir dir;
    // Runs on the first call only and remembers whether a database was found, so that each later
    // fixture reports the lack of one as well.
    static const bool linked = [] {
        // This must see the real variable. The fixture calls the function while it builds the
        // value for its own XDG_DATA_DIRS, which is before that value is set.
        QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
        // These are the folders that the XDG base directory specification gives for a variable
        // that is unset or empty.
        if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
        for (const QString& data : dirs.split(u':', Qt::SkipEmptyParts)) {
            const fs::path mime = fs::path(data.toStdString()) / "mime";
            // The first folder with a built cache wins; a mime folder without one is passed over.
            if (fs::exists(mime / "mime.cache")) {
                // The link must be called "mime", because the folder around it is used as a data
                // folder in which Qt looks for that name.
                fs::create_directory_symlink(mime, dir.path() / "mime");
                return true;
            }
        }
        return false;
    }();
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(linked) << "no MIME database on this system (shared-mime-info)";
    return dir.path();
}

// The order of the members matters. root_ comes first because the other paths are built from it
// and it must be deleted last; the variables follow, and shell_ stands at the end, so it never
// outlives the environment and the failure list it works with.
class ShellLinuxTest : public ::testing::Test {
protected:
    // The initialisers run in the order of declaration, so the environment is in place before the
    // body creates the shell. The folder "no-system-data" is never created: the only system data
    // folder that exists is the one with the MIME link.
    ShellLinuxTest()
        : bin_(root_.path() / "bin"),
          work_(root_.path() / "work"),
          log_(root_.path() / "calls.log"),
          exits_(root_.path() / "exits.log"),
          path_("PATH", bin_.string()),
          home_("HOME", (root_.path() / "home").string()),
          config_("XDG_CONFIG_HOME", (root_.path() / "config").string()),
          data_("XDG_DATA_HOME", (root_.path() / "data").string()),
          dataDirs_("XDG_DATA_DIRS",
                    (root_.path() / "no-system-data").string() + ":" + SystemMimeOnly().string()),
          previousDir_(QDir::currentPath()) {
        // Only these two folders are made here. home, config and data are just named, and a test
        // that needs one of them creates it.
        fs::create_directories(bin_);
        fs::create_directories(work_);
        // The working folder belongs to the whole process. Relative targets such as "report.odt"
        // are meant to resolve here, so it is set before the shell is used, and the destructor
        // puts it back.
        QDir::setCurrent(QString::fromStdString(work_.string()));
        shell_ = CreateSystemShell();
        // The handler keeps a pointer to the fixture, so the shell must be gone before failures_
        // is. Each failure is stored as its finished message, which lets the tests check the
        // wording along with the reason.
        shell_->SetFailureHandler([this](const ShellFailure& failure) {
            failures_.push_back(app::MessageFor(failure).toStdString());
        });
    }
    ~ShellLinuxTest() override {
        // The order is fixed: scripts still running write into root_, and the shell has to handle
        // their ends, so both must still exist during this wait. The process then leaves the
        // working folder before root_ is deleted.
        Settle();
        shell_.reset();
        QDir::setCurrent(previousDir_);
    }

    // A program on PATH that records its call, runs `body` and records that it ended.
    void Stub(const std::string& name, const std::string& body = "exit 0") {
        // PATH holds bin_ and nothing else, so a tool without a stub is a missing tool for the
        // shell.
        Recorder(bin_ / name, name, body);
    }

    // A script at `file` that records its call as `name`, runs `body` and records that it ended.
    // Programs run at the same time, so each record is appended in one write. The script is
    // written beside and renamed into place: a program of the previous case may still be reading
    // the old one.
    void Recorder(const fs::path& file, const std::string& name,
                  const std::string& body = "exit 0") {
        // The counter keeps the temporary names apart. The file lies in the target's own folder so
        // that the rename stays within one file system and replaces the script in a single step.
        const fs::path next = file.parent_path() / ("." + std::to_string(++stubs_) + ".new");
        // The path goes into the script between single quotes, as does the name, so neither may
        // contain a single quote.
        const std::string log = "'" + log_.string() + "'";
        // A record is the name, process id, parent's id, working folder and arguments, each
        // followed by a zero byte, and then a line break. The body runs in a subshell, so "exit 4"
        // in it ends only the subshell: the script still notes its own end and passes the 4 on.
        // cat and rm are called by full path because PATH holds only stubs.
        WriteBytes(next, "#!/bin/sh\n{ printf '%s\\0' '" + name +
                             "' $$ $PPID \"$PWD\" \"$@\"; printf '\\n'; } > " + log +
                             ".$$\n/bin/cat " + log + ".$$ >> " + log + "\n/bin/rm -f " + log +
                             ".$$\n(\n" + body + "\n)\nstatus=$?\necho $$ >> '" + exits_.string() +
                             "'\nexit $status\n");
        // Done before the rename, so the script is never visible under its final name without the
        // execute bit.
        fs::permissions(next, fs::perms::owner_all);
        fs::rename(next, file);
    }

    // Reads the whole log anew on each call, in the order in which the records were appended. A
    // record whose end is not there yet is left out and appears in a later call.
    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        const std::string log = ReadBytes(log_);
        std::size_t start = 0;
        // A record ends with a zero byte and a line break. The length 2 is needed because the
        // literal starts with a zero byte and would otherwise become an empty string. An argument
        // that began with a line break would look like such an end, so the tests pass none.
        for (std::size_t end; (end = log.find(std::string("\0\n", 2), start)) != std::string::npos;
             start = end + 2) {
            std::vector<std::string> fields;
            std::size_t from = start;
            // Stops at the zero byte that belongs to the end of the record. For "app", 12, 11,
            // "/w" without arguments it collects the first three fields, and the line after the
            // loop adds "/w" as the fourth.
            for (std::size_t nul; (nul = log.find('\0', from)) < end; from = nul + 1)
                fields.push_back(log.substr(from, nul - from));
            fields.push_back(log.substr(from, end - from));
            // A complete record has at least the four fixed fields, so begin() + 4 is valid and
            // gives an empty argument list when nothing was passed.
            calls.push_back(
                {fields[0], fields[1], fields[2], fields[3], {fields.begin() + 4, fields.end()}});
        }
        return calls;
    }

    bool WaitForCalls(std::size_t n) {
        // At least n, not exactly n: an extra call must not make the wait time out. Tests that
        // need the exact number compare it after Settle.
        return WaitFor([&] { return Calls().size() >= n; });
    }
    // Waits until every program a stub stood for has ended and the shell has handled its end,
    // those started detached included: after that nothing more can happen.
    void Settle() {
        // A detached program is not a child of this process, so only its line in exits.log tells
        // that it ended. A detached program that has not recorded its call yet is unknown here,
        // which is why tests wait for the expected call first.
        const auto ended = [&] {
            // The line break put in front lets the first line match like the others. Searching
            // with a break on both sides keeps process 12 from being found inside 112.
            const std::string exits = "\n" + ReadBytes(exits_);
            for (const Call& call : Calls())
                if (exits.find("\n" + call.pid + "\n") == std::string::npos) return false;
            return true;
        };
        EXPECT_TRUE(WaitForStartedPrograms(ended)) << "a started program has not ended";
    }

    // The calls that `action` led to, once everything it started has ended.
    template <typename Action>
    std::vector<Call> CallsOf(Action action) {
        // Clears the records of earlier actions, so the result holds this action's calls alone.
        // Earlier programs must have settled by now, or a late record would be counted here.
        fs::remove(log_);
        action();
        EXPECT_TRUE(WaitForCalls(1)) << "nothing was called";
        // The first call may be followed by another, for instance when a target is both started
        // and handed to the opener. Settling before the log is read again brings such a second
        // call into the result.
        Settle();
        return Calls();
    }

    Shell& shell() { return *shell_; }

    TempDir root_;
    fs::path bin_, work_, log_, exits_;
    std::vector<std::string> failures_;

private:
    // Declared after the paths they are built from and before shell_, so the old environment
    // returns only once the shell is gone.
    ScopedEnv path_, home_, config_, data_, dataDirs_;
    QString previousDir_;
    int stubs_ = 0;
    std::unique_ptr<Shell> shell_;
};

TEST_F(ShellLinuxTest, HandsTheTargetToTheOpenerAsOneUninterpretedArgument) {
    const struct {
        std::string target;  // Windows-1251 bytes as stored
        std::string expected;
    } cases[] = {
        {"\xCF\xEE\xF7\xF2\xE0.txt", "Почта.txt"},
        {"docs/file with  spaces.pdf", "docs/file with  spaces.pdf"},
        {"a\"b'c; touch injected; $(touch injected) `touch injected` | >x",
         "a\"b'c; touch injected; $(touch injected) `touch injected` | >x"},
        {"-h", "./-h"},
        {"--help me", "./--help me"},
        {"https://example.com/?q=1&r=2#top", "https://example.com/?q=1&r=2#top"},
        {"www.example.ru", "http://www.example.ru"},
        {"\\\\server\\share\\\xEF\xE0\xEF\xEA\xE0", "\\\\server\\share\\папка"},
    };
    Stub("xdg-open");
    // All targets are opened without waiting in between, so the openers run side by side and their
    // records may come in another order than the table.
    for (const auto& c : cases) shell().ShellOpen(0, c.target);

    ASSERT_TRUE(WaitForCalls(std::size(cases)));
    Settle();
    std::vector<std::string> seen;
    for (const Call& call : Calls()) {
        EXPECT_EQ(call.program, "xdg-open");
        EXPECT_EQ(call.cwd, work_.string())
            << "relative targets must resolve in the working folder";
        // ASSERT, because the next line reads the first argument and there must be one.
        ASSERT_EQ(call.args.size(), 1u);
        seen.push_back(call.args[0]);
    }
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.expected);
    // Both lists are sorted, since the order of the records is not fixed.
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(fs::exists(work_ / "injected"));
    EXPECT_FALSE(fs::exists(work_ / "x"));
    EXPECT_TRUE(failures_.empty());
}

TEST_F(ShellLinuxTest, AnExistingWwwFileIsOpenedAsAFile) {
    WriteBytes(work_ / "www.notes.txt", "x");
    Stub("xdg-open");
    shell().ShellOpen(0, "www.notes.txt");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Calls()[0].args, std::vector<std::string>{"www.notes.txt"});
}

TEST_F(ShellLinuxTest, AnEmptyTargetOpensNothing) {
    Stub("xdg-open");
    shell().ShellOpen(0, "");
    // That nothing happens cannot be waited for. A second target that does lead to a call gives
    // the test something to wait for, and then exactly one call may be there.
    shell().ShellOpen(0, "after");
    ASSERT_TRUE(WaitForCalls(1));
    Settle();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args, std::vector<std::string>{"after"});
}

TEST_F(ShellLinuxTest, ReportsTargetsTheOpenerCouldNotOpen) {
    WriteBytes(work_ / "report.odt", "x");
    const struct {
        std::string target;
        int exitCode;
        std::string expected;  // empty: no report
    } cases[] = {
        {"report.odt", 0, ""},
        {"report.odt", 4, "Не удалось открыть \"report.odt\"."},
        {"\xED\xE5\xF2.txt", 2, "Не удалось открыть \"нет.txt\": такого файла или папки нет."},
        {"\xED\xE5\xF2.txt", 4, "Не удалось открыть \"нет.txt\": такого файла или папки нет."},
        {"foo://bar", 3,
         "Не удалось открыть \"foo://bar\": нет программы, которая умеет это открывать."},
        {"report.odt", 1, "Не удалось открыть \"report.odt\"."},
        {"www.example.ru", 3,
         "Не удалось открыть \"www.example.ru\": нет программы, которая умеет это открывать."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " exit " + std::to_string(c.exitCode));
        failures_.clear();
        Stub("xdg-open", "exit " + std::to_string(c.exitCode));
        shell().ShellOpen(0, c.target);
        if (c.expected.empty()) {
            // There is no report to wait for, so the test waits until the opener has ended and its
            // exit code was handled. A wrong report would be in the list by then.
            Settle();
            EXPECT_TRUE(failures_.empty());
        } else {
            ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
            // The first report ends the wait above; settling shows whether a second one follows
            // for the same failure.
            Settle();
            EXPECT_EQ(failures_, std::vector<std::string>{c.expected});
        }
    }
}

TEST_F(ShellLinuxTest, ReportsAMissingOpener) {
    // No stub was made, so bin_ is empty and xdg-open cannot be found. The message must name both
    // the target and the missing tool.
    shell().ShellOpen(0, "file.txt");
    ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_NE(failures_[0].find("Не удалось открыть \"file.txt\""), std::string::npos);
    EXPECT_NE(failures_[0].find("xdg-open"), std::string::npos);
}

TEST_F(ShellLinuxTest, AHomePrefixNamesTheHomeFolder) {
    const std::string home = (root_.path() / "home").string();
    // Only a "~" that stands alone or is followed by a slash names the home folder. "~notes.txt"
    // is an ordinary file name, and a "~" further inside a path stays as it is. None of these
    // files is created, so the replacement does not depend on the target being there.
    const struct {
        std::string target;  // Windows-1251
        std::string expected;
    } cases[] = {
        {"~/notes.txt", home + "/notes.txt"},
        {"~/\xCC\xEE\xE8 \xF4\xE0\xE9\xEB\xFB/", home + "/Мои файлы/"},
        {"~", home},
        {"~notes.txt", "~notes.txt"},
        {"docs/~/notes.txt", "docs/~/notes.txt"},
    };
    Stub("xdg-open");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto calls = CallsOf([&] { shell().ShellOpen(0, c.target); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, std::vector<std::string>{c.expected});
    }
    EXPECT_TRUE(failures_.empty());
}

// As the Windows shell starts a program: directly, without arguments, in the working folder,
// detached (the program's parent is not the launcher), and never through a command shell.
TEST_F(ShellLinuxTest, StartsProgramsAndScriptsThemselves) {
    fs::create_directories(root_.path() / "home" / "bin");
    Recorder(work_ / "my tool", "my tool");
    Recorder(root_.path() / "home" / "bin" / "home tool", "home tool");
    // The script records itself as "odd name" so that its call is easy to tell from the file name,
    // which holds a second command for any command shell it might pass through.
    Recorder(work_ / "a;touch injected", "odd name");
    // The copy keeps the execute bit. This program writes no record to the log; it leaves a file
    // with the number of its arguments, so it is awaited by that file further down.
    fs::copy_file(TREVALO_MARKER, work_ / "marker program");
    // The opener is present, so a target that wrongly goes to it shows up as a call and not as a
    // report about a missing tool.
    Stub("xdg-open");
    const struct {
        std::string target;
        std::string program;
    } cases[] = {
        {"my tool", "my tool"},
        {"~/bin/home tool", "home tool"},
        {"a;touch injected", "odd name"},
        {(work_ / "my tool").string(), "my tool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto calls = CallsOf([&] { shell().ShellOpen(0, c.target); });
        ASSERT_EQ(calls.size(), 1u) << "started once, and nothing handed to the opener";
        EXPECT_EQ(calls[0].program, c.program);
        EXPECT_EQ(calls[0].cwd, work_.string());
        EXPECT_TRUE(calls[0].args.empty());
        // A detached program has been passed on to another parent, so the parent's id that the
        // script saw must differ from this process's id.
        EXPECT_NE(calls[0].parent, std::to_string(::getpid())) << "not detached";
    }
    EXPECT_FALSE(fs::exists(work_ / "injected"));

    // A compiled program, recognised by its header.
    shell().ShellOpen(0, "marker program");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(work_ / "trevalo-marker.txt"); }));
    EXPECT_EQ(ReadBytes(work_ / "trevalo-marker.txt"), "0") << "no arguments are passed";
    Settle();
    EXPECT_TRUE(failures_.empty());
}

// A file is started only when it has an execute bit and is something the system can start: disks
// shared with Windows give every file the execute bit.
TEST_F(ShellLinuxTest, FilesThatAreNoProgramsGoToTheOpener) {
    // This file has the execute bit but neither a program's header nor "#!", so the bit alone must
    // not be enough.
    WriteBytes(work_ / "notes.txt", "not a program\n");
    fs::permissions(work_ / "notes.txt", fs::perms::owner_all);
    WriteBytes(work_ / "empty", "");
    fs::permissions(work_ / "empty", fs::perms::owner_all);
    // The opposite case: a real script whose execute bit is taken away on the next line.
    Recorder(work_ / "script.sh", "script.sh");
    fs::permissions(work_ / "script.sh", fs::perms::owner_read | fs::perms::owner_write);
    // A folder normally carries execute bits as well, so the bits must not be read as a sign of a
    // program.
    fs::create_directories(work_ / "folder");
    Stub("xdg-open");
    for (const std::string target : {"notes.txt", "empty", "script.sh", "folder"}) {
        SCOPED_TRACE(target);
        const auto calls = CallsOf([&] { shell().ShellOpen(0, target); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].program, "xdg-open");
        EXPECT_EQ(calls[0].args, std::vector<std::string>{target});
    }
    EXPECT_TRUE(failures_.empty());
}

// A file starts as a program only as the desktop would start it: it has the execute bit, holds a
// program or a "#!" script, and its name does not say it is something else. A document stays a
// document however it begins.
TEST_F(ShellLinuxTest, OnlyFilesNamedAndMadeAsProgramsStart) {
    // What the file holds, chosen independently of its name, so that the table can set the two
    // against each other.
    enum class Content { Script, Elf, Text };
    // The conditions are varied one at a time. "tool" with a program inside starts with the
    // execute bit and not without it; "notes" has the bit but holds text; "report.pdf" has both
    // the bit and a program, and its name still sends it to the opener. "Makefile" shows that a
    // name without an extension can mark a document too.
    const struct {
        std::string name;
        Content content;
        bool executable;
        std::string expected;  // "program" or "opener"
    } cases[] = {
        {"report.pdf", Content::Script, true, "opener"},
        {"report.pdf", Content::Elf, true, "opener"},
        {"notes.txt", Content::Script, true, "opener"},
        {"Photo.JPG", Content::Elf, true, "opener"},
        {"setup.exe", Content::Elf, true, "opener"},
        {"Makefile", Content::Script, true, "opener"},
        {"tool", Content::Elf, true, "program"},
        {"tool", Content::Elf, false, "opener"},
        {"run.sh", Content::Script, true, "program"},
        {"run.sh", Content::Script, false, "opener"},
        {"script", Content::Script, true, "program"},
        {"check.py", Content::Script, true, "program"},
        {"Tool.AppImage", Content::Elf, true, "program"},
        {"libtool.so.1", Content::Elf, true, "program"},
        {"notes", Content::Text, true, "opener"},
        {"setup.run", Content::Script, true, "program"},
        {"run-me", Content::Script, true, "program"},
        // Names a person reads as a document's: what Windows and file managers drop or do not
        // show at the end, and extensions in letters of another script.
        {"report.pdf.", Content::Script, true, "opener"},
        {"report.pdf ", Content::Script, true, "opener"},
        {"report.pdf\u00A0", Content::Script, true, "opener"},
        {"report.\u0440df", Content::Script, true, "opener"},  // Cyrillic р
        {"photo.jpg\u2026", Content::Elf, true, "opener"},
        {"invoice.pdf\u2022", Content::Script, true, "opener"},
    };
    const fs::path marker = work_ / "trevalo-marker.txt";
    Stub("xdg-open");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.executable ? " +x" : " -x"));
        const fs::path file = work_ / c.name;
        // Names repeat in the table, and copy_file fails when its destination already exists.
        fs::remove(file);
        switch (c.content) {
            case Content::Script:
                Recorder(file, c.name);
                break;
            case Content::Elf:
                fs::copy_file(TREVALO_MARKER, file);
                break;
            case Content::Text:
                WriteBytes(file, "plain words\n");
                break;
        }
        // Set in both directions, because Recorder makes its script executable and the copied
        // program brings its own bits along.
        fs::permissions(file, c.executable ? fs::perms::owner_all
                                           : fs::perms::owner_read | fs::perms::owner_write);
        // Both traces of the previous case must go, or the wait below would end before anything
        // was opened.
        fs::remove(log_);
        fs::remove(marker);

        // The list holds Windows-1251.
        shell().ShellOpen(0,
                          platform::EncodeCp1251(QString::fromStdString(c.name).toStdU16String()));

        // A script and the opener leave a record in the log, whereas the compiled program leaves
        // only its marker file, so either one ends the wait.
        ASSERT_TRUE(WaitFor([&] { return !Calls().empty() || fs::exists(marker); }))
            << "neither started nor handed to the opener";
        Settle();
        const auto calls = Calls();
        // "both" stays when neither pattern fits, such as a marker file together with a call of
        // the opener. A compiled program leaves no call, and a script exactly one under its own
        // name; both count as "program".
        std::string opened = "both";
        if (calls.empty() || (calls.size() == 1 && calls[0].program == c.name))
            opened = "program";
        else if (calls.size() == 1 && calls[0].program == "xdg-open" && !fs::exists(marker))
            opened = "opener";
        EXPECT_EQ(opened, c.expected);
        // Here there is exactly one call, so the index is valid. The name must arrive unchanged,
        // including a trailing dot or space.
        if (opened == "opener") {
            EXPECT_EQ(calls[0].args, std::vector<std::string>{c.name});
        }
    }
    EXPECT_TRUE(failures_.empty());
}

TEST_F(ShellLinuxTest, ReportsAProgramThatCannotStart) {
    // The "#!" line makes the file a script, but its interpreter does not exist, so the start
    // itself fails. That must be reported and not answered by handing the file to the opener.
    WriteBytes(work_ / "broken", "#!/nonexistent/interpreter\n");
    fs::permissions(work_ / "broken", fs::perms::owner_all);
    Stub("xdg-open");
    shell().ShellOpen(0, "broken");
    ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
    Settle();
    EXPECT_EQ(failures_, std::vector<std::string>{"Не удалось запустить \"broken\"."});
    EXPECT_TRUE(Calls().empty()) << "handed to the opener";
}

// A target longer than a program may receive is refused before anything else is done with it, so
// one of megabytes is answered at once; one that fits is handed on, however close to the limit.
TEST_F(ShellLinuxTest, RefusesTargetsTooLongToHandOn) {
    // 131071 bytes: the kernel's limit of 32 pages of 4096 bytes includes the zero byte that ends
    // the argument.
    constexpr std::size_t kLongest = 32 * 4096 - 1;  // the kernel's longest argument
    // The limit applies to the UTF-8 form. The Cyrillic case has 65536 stored bytes, well below
    // the limit, but becomes 131072 bytes, one too many.
    const struct {
        const char* name;
        std::string target;  // Windows-1251
        bool refused;
    } cases[] = {
        {"the longest argument", std::string(kLongest, 'a'), false},
        {"one byte more", std::string(kLongest + 1, 'a'), true},
        {"Cyrillic, twice as long in UTF-8", std::string(kLongest / 2 + 1, '\xE0'), true},
    };
    Stub("xdg-open");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures_.clear();
        // The log is cleared by hand because CallsOf expects at least one call, and a refused
        // target must lead to none.
        fs::remove(log_);
        shell().ShellOpen(0, c.target);
        if (c.refused) {
            ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
            Settle();
            ASSERT_EQ(failures_.size(), 1u);
            EXPECT_NE(failures_[0].find("он длиннее, чем система позволяет передать программе"),
                      std::string::npos)
                << failures_[0].substr(0, 300);
            EXPECT_TRUE(Calls().empty());
        } else {
            ASSERT_TRUE(WaitForCalls(1));
            Settle();
            EXPECT_TRUE(failures_.empty());
            ASSERT_EQ(Calls().size(), 1u);
            // The accepted target is plain ASCII, so its stored bytes and its UTF-8 form are the
            // same and can be compared directly.
            EXPECT_EQ(Calls()[0].args, std::vector<std::string>{c.target});
        }
    }

    // 30 MB: the message, showing the target's start and end, comes at once. The bound is far
    // above what the refusal takes; converting the whole target first takes seconds.
    const std::string start = "\xCD\xE0\xF7\xE0\xEB\xEE/";  // "Начало/"
    const std::string end = "/\xEA\xEE\xED\xE5\xF6.txt";    // "/конец.txt"
    const std::string huge = start + std::string(30 * 1024 * 1024, 'a') + end;
    failures_.clear();
    QElapsedTimer timer;
    timer.start();
    shell().ShellOpen(0, huge);
    // The wait is far longer than the bound checked next, so a slow refusal fails on its measured
    // time and not as a missing report.
    ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }, 60000));
    EXPECT_LT(timer.elapsed(), 1000);
    Settle();
    // The message shows 200 characters of the target: the first 150, which are the 7 of the start
    // and 143 letters, then the ellipsis, then the last 49, which are 39 letters and the 10 of the
    // end. Characters are counted, not bytes, so no Cyrillic letter is cut in half.
    EXPECT_EQ(failures_,
              std::vector<std::string>{"Не удалось открыть \"Начало/" + std::string(143, 'a') +
                                       "…" + std::string(39, 'a') +
                                       "/конец.txt\": он длиннее, чем система "
                                       "позволяет передать программе."});
    EXPECT_TRUE(Calls().empty());
}

// A desktop entry starts the application it describes, through gio when there is one, otherwise
// by its Exec line, in its Path; gtk-launch cannot take a file.
TEST_F(ShellLinuxTest, DesktopFilesStartTheirApplication) {
    using Args = std::vector<std::string>;
    const std::string app = (bin_ / "app").string();
    const std::string file = (work_ / "tool.desktop").string();
    const fs::path folder = root_.path() / "app folder";
    fs::create_directories(folder);
    // In the "field codes" case %i becomes two arguments, the quoted %f disappears, %c gives the
    // entry's Name, %k its full path, and "--x=%u" keeps "--x=". The terminal case puts the whole
    // command behind "-e". Only the entry with a Path starts outside the working folder.
    const struct {
        const char* name;
        std::string body;
        // When both launchers are there, gio is used. With gtk-launch alone the Exec line is
        // started directly.
        std::vector<std::string> launchers;  // on PATH
        std::string program;
        Args args;
        fs::path cwd;
    } cases[] = {
        {"gio",
         "Exec=" + app + " --flag %F\n",
         {"gio", "gtk-launch"},
         "gio",
         Args{"launch", file},
         work_},
        {"Exec line", "Exec=" + app + " --flag %F\n", {"gtk-launch"}, "app", Args{"--flag"}, work_},
        {"field codes",
         "Icon=tool-icon\nExec=" + app + " %i \"%f\" %c %k --x=%u\n",
         {},
         "app",
         Args{"--icon", "tool-icon", "Tool", file, "--x="},
         work_},
        {"installed TryExec, and a Path",
         "TryExec=app\nPath=" + folder.string() + "\nExec=app\n",
         {},
         "app",
         Args{},
         folder},
        {"in a terminal",
         "Exec=" + app + " --flag\nTerminal=true\n",
         {},
         "x-terminal-emulator",
         Args{"-e", app, "--flag"},
         work_},
    };
    Stub("xdg-open");
    Stub("app");
    Stub("x-terminal-emulator");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // bin_ is shared by all cases, so the launchers of the previous one must be removed.
        // Removing a file that is not there is no error.
        fs::remove(bin_ / "gio");
        fs::remove(bin_ / "gtk-launch");
        for (const auto& launcher : c.launchers) Stub(launcher);
        WriteBytes(file, "[Desktop Entry]\nType=Application\nName=Tool\n" + c.body);
        const auto calls = CallsOf([&] { shell().ShellOpen(0, "tool.desktop"); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].program, c.program);
        EXPECT_EQ(calls[0].args, c.args);
        EXPECT_EQ(calls[0].cwd, c.cwd.string());
    }
    EXPECT_TRUE(failures_.empty());
}

// An entry that must not run, by the freedesktop.org Desktop Entry standard, is reported with
// its reason and its program never started, with gio as without it.
TEST_F(ShellLinuxTest, ReportsDesktopFilesThatCannotStart) {
    const std::string file = (work_ / "tool.desktop").string();
    WriteBytes(work_ / "notes.txt", "not a program\n");
    // This file exists but has no execute bit, so a TryExec that names it by its full path must
    // count as not installed.
    const std::string notProgram = (work_ / "notes.txt").string();
    const std::string failed = "Не удалось запустить \"tool.desktop\": ";
    const struct {
        const char* name;
        std::string body;
        std::string expected;
    } cases[] = {
        {"no command", "", failed + "в описании " + file + " нет команды запуска."},
        {"unknown field code", "Exec=app %z\n",
         failed + "в команде запуска неизвестный код поля %z."},
        {"TryExec not installed", "TryExec=no-such-program\nExec=app\n",
         failed + "в системе нет программы no-such-program."},
        {"TryExec not executable", "TryExec=" + notProgram + "\nExec=app\n",
         failed + "в системе нет программы " + notProgram + "."},
        {"hidden", "Hidden=true\nExec=app\n",
         failed + "описание " + file + " удалено (Hidden=true)."},
        {"no Path folder", "Path=/nonexistent/folder\nExec=app\n",
         failed + "нет папки /nonexistent/folder."},
    };
    Stub("xdg-open");
    Stub("app");
    // The run without gio comes first, since the stub stays in bin_ once it is made. Both runs
    // expect the same texts and no calls, so the entry has to be checked before gio is started.
    for (const bool gio : {false, true}) {
        if (gio) Stub("gio");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gio ? ", with gio" : ", without gio"));
            failures_.clear();
            fs::remove(log_);
            WriteBytes(file, "[Desktop Entry]\nType=Application\nName=Tool\n" + c.body);
            shell().ShellOpen(0, "tool.desktop");
            EXPECT_TRUE(WaitFor([&] { return !failures_.empty(); })) << "not reported";
            Settle();
            EXPECT_EQ(failures_, std::vector<std::string>{c.expected});
            // The text after << is evaluated only when the check fails, and then there is at least
            // one call to index.
            EXPECT_TRUE(Calls().empty()) << "started: " << Calls()[0].program;
        }
    }

    // What gio itself refuses, it says why.
    Stub("gio", "echo 'gio: file:///t.desktop: Failed to execute child process' >&2; exit 1");
    failures_.clear();
    WriteBytes(file, "[Desktop Entry]\nType=Application\nName=Tool\nExec=app\n");
    // gio itself is the call that is recorded here. Settling afterwards gives its exit code and
    // error output time to arrive as a report.
    CallsOf([&] { shell().ShellOpen(0, "tool.desktop"); });
    // The reason is gio's error line without its leading "gio: ", placed after the usual beginning
    // of the message.
    EXPECT_EQ(failures_, std::vector<std::string>{
                             failed + "file:///t.desktop: Failed to execute child process"});
}

// An entry is read as the list is: a huge one is refused at once without being read, whatever
// its size on disk, and an Exec line the kernel would refuse says so.
TEST_F(ShellLinuxTest, RefusesDesktopFilesTooLargeToBeEntries) {
    const fs::path file = work_ / "tool.desktop";
    const std::string failed = "Не удалось запустить \"tool.desktop\": ";
    Stub("xdg-open");
    Stub("app");
    {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the size is changed. The beginning is a valid entry, which leaves the size as the
        // only reason to refuse it.
        std::ofstream(file) << "[Desktop Entry]\nExec=app\n";
        fs::resize_file(file, std::uintmax_t{3} << 30);  // sparse: nothing on disk
        QElapsedTimer timer;
        timer.start();
        shell().ShellOpen(0, "tool.desktop");
        ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(failures_, std::vector<std::string>{failed + "файл " + file.string() +
                                                      " слишком велик для описания программы."});
    }
    {
        failures_.clear();
        // The argument of 204800 bytes is longer than the 131071 the kernel takes, yet the file is
        // small enough to be read as an entry. The message is therefore about the command line,
        // and it names only the program, not the long argument.
        WriteBytes(file, "[Desktop Entry]\nExec=app " + std::string(200 * 1024, 'a') + "\n");
        shell().ShellOpen(0, "tool.desktop");
        ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
        EXPECT_EQ(failures_, std::vector<std::string>{failed + "командная строка программы app "
                                                               "длиннее, чем позволяет система."});
    }
    Settle();
    EXPECT_TRUE(Calls().empty()) << "started: " << Calls()[0].program;
}

// Unset, not empty: Qt's home folder is then "/".
class UnsetEnv final {
public:
    explicit UnsetEnv(const char* name)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qunsetenv(name);
    }
    UnsetEnv(const UnsetEnv&) = delete;
    UnsetEnv& operator=(const UnsetEnv&) = delete;
    ~UnsetEnv() {
        // A variable that was absent at the start is left alone. If something sets it in the
        // meantime, the code that uses this class has to remove it again.
        if (had_) qputenv(name_, old_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST_F(ShellLinuxTest, SaysWhenTheHomeOrWorkingFolderIsNotThere) {
    Stub("xdg-open");
    {
        // Lies over the HOME that the fixture set and puts that value back at the end of the
        // block.
        const UnsetEnv home("HOME");
        shell().OpenFixed(0, FixedTarget::Documents);
        shell().ShellOpen(0, "~/notes.txt");
        // Two actions, two reports. The documents folder is reported as "~", because without a
        // home folder there is no path to show.
        ASSERT_TRUE(WaitFor([&] { return failures_.size() == 2; }));
    }
    const std::string noHome = "не задана домашняя папка (переменная HOME).";
    EXPECT_EQ(failures_,
              (std::vector<std::string>{"Не удалось открыть \"~\": " + noHome,
                                        "Не удалось открыть \"~/notes.txt\": " + noHome}));

    failures_.clear();
    const fs::path gone = root_.path() / "gone";
    fs::create_directory(gone);
    // The process enters the folder before it is deleted, which leaves it with a working folder
    // that no longer exists.
    QDir::setCurrent(QString::fromStdString(gone.string()));
    fs::remove(gone);
    shell().OpenFixed(0, FixedTarget::WorkingDirectory);
    ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
    // Back to a folder that exists before anything else runs; the test's remaining steps must not
    // depend on the deleted one.
    QDir::setCurrent(QString::fromStdString(work_.string()));
    EXPECT_EQ(failures_, std::vector<std::string>{"Не удалось открыть рабочую папку \"" +
                                                  gone.string() + "\": её удалили."});
    Settle();
    EXPECT_TRUE(Calls().empty()) << "handed on: " << Calls()[0].args[0];
}

// With both X11 and Wayland the program picks one for itself (QT_QPA_PLATFORM); what it starts
// for the user runs as the user's session would start it.
TEST_F(ShellLinuxTest, ProgramsDoNotInheritTheWindowSystemChoice) {
    const fs::path seen = root_.path() / "seen";
    // ${NAME-unset} prints "unset" only for a variable that does not exist; an empty one would
    // print nothing. The values are appended without a separator, so two programs that do not see
    // the variable leave "unsetunset".
    const std::string record =
        "printf '%s' \"${QT_QPA_PLATFORM-unset}\" >> '" + seen.string() + "'";
    // This program is started directly, while notes.txt goes through the opener, so both ways of
    // starting something are covered.
    Recorder(work_ / "tool", "tool", record);
    Stub("xdg-open", record);
    WriteBytes(work_ / "notes.txt", "words\n");
    {
        const UnsetEnv platform("QT_QPA_PLATFORM");
        const ScopedEnv display("DISPLAY", ":97");
        // A Wayland session's socket; no X server answers on :97, so the program takes Wayland
        // for itself (with one, X11).
        const ScopedEnv runtime("XDG_RUNTIME_DIR", root_.path().string());
        const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-97");
        const int session = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = (root_.path() / "wayland-97").string();
        // Strictly less, which leaves room for the zero byte that ends the path; the zeroed
        // structure supplies it.
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ASSERT_EQ(::bind(session, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        const WindowSystemChoice choice = ChooseWindowSystem();
        ::close(session);
        // Without the plugin there is no choice of its own to test, so the test is skipped. The
        // scoped variables are still restored on the way out.
        if (choice != WindowSystemChoice::Ready)
            GTEST_SKIP() << "no Qt Wayland plugin (qt6-wayland)";
        // Makes sure that the program did set the variable for itself. Without this check the test
        // would also pass when there was nothing to hide from the started programs.
        ASSERT_TRUE(ChoseWindowSystemForItself());
        ASSERT_FALSE(qgetenv("QT_QPA_PLATFORM").isEmpty());
        CallsOf([&] { shell().ShellOpen(0, "tool"); });
        CallsOf([&] { shell().ShellOpen(0, "notes.txt"); });
        // ChooseWindowSystem set the variable after UnsetEnv had found it absent, and UnsetEnv
        // then leaves it in place, so it is removed here.
        qunsetenv("QT_QPA_PLATFORM");
    }
    EXPECT_EQ(ReadBytes(seen), "unsetunset");

    // The user's own choice is theirs to pass on.
    fs::remove(seen);
    {
        // Here the value was there before the choice was made, so it must reach the started
        // program unchanged.
        const ScopedEnv platform("QT_QPA_PLATFORM", "wayland");
        ASSERT_EQ(ChooseWindowSystem(), WindowSystemChoice::Ready);
        CallsOf([&] { shell().ShellOpen(0, "tool"); });
    }
    EXPECT_EQ(ReadBytes(seen), "wayland");
}

TEST_F(ShellLinuxTest, FixedFoldersOpenTheirPlaces) {
    const fs::path home = root_.path() / "home";
    const fs::path userDirs = root_.path() / "config" / "user-dirs.dirs";
    fs::create_directories(userDirs.parent_path());
    // The order of the cases matters, since each arrange builds on the state the previous one
    // left. The configured folder is created and then removed, then the settings file goes and
    // "Documents" appears, and finally that folder goes too. A configured folder that is missing
    // leads to the home folder.
    const struct {
        const char* name;
        std::function<void()> arrange;
        FixedTarget target;
        std::string expected;
    } cases[] = {
        {"working folder", [] {}, FixedTarget::WorkingDirectory, work_.string()},
        {"root", [] {}, FixedTarget::SystemRoot, "/"},
        {"documents folder of the desktop's settings",
         [&] {
             fs::create_directories(home / "Документы");
             WriteBytes(userDirs, "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
         },
         FixedTarget::Documents, (home / "Документы").string()},
        {"that folder missing", [&] { fs::remove(home / "Документы"); }, FixedTarget::Documents,
         home.string()},
        {"no settings, the usual folder",
         [&] {
             fs::remove(userDirs);
             fs::create_directories(home / "Documents");
         },
         FixedTarget::Documents, (home / "Documents").string()},
        {"no settings and no folder", [&] { fs::remove(home / "Documents"); },
         FixedTarget::Documents, home.string()},
    };
    Stub("xdg-open");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const auto calls = CallsOf([&] { shell().OpenFixed(0, c.target); });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, std::vector<std::string>{c.expected});
    }
    EXPECT_TRUE(failures_.empty());
}

// Starting a default program takes several steps: a query tool prints the name of an entry, the
// entry is looked up under XDG_DATA_HOME, and the program starts through gio, gtk-launch or its
// Exec line. This fixture supplies each step as a stub or a file, so a test can remove or replace
// a single one.
class ShellLinuxDefaultAppTest : public ShellLinuxTest {
protected:
    ShellLinuxDefaultAppTest() { Arrange(); }

    // A desktop with a default editor and browser and no launcher tool.
    void Arrange() {
        // Tests call this again between cases, so it also has to undo what a case added. That is
        // why the launchers and xdg-settings are removed while the other stubs and entries are
        // written anew.
        fs::remove(bin_ / "gio");
        fs::remove(bin_ / "gtk-launch");
        fs::remove(bin_ / "xdg-settings");
        // The third argument is the type in "query default <type>". For other types the stub
        // prints nothing, which means that no default program is chosen.
        Stub("xdg-mime",
             "case \"$3\" in\n"
             "  text/plain) echo stub-editor.desktop ;;\n"
             "  x-scheme-handler/https) echo web-stub-browser.desktop ;;\n"
             "esac");
        Stub("editor-app");
        Stub("browser-app");
        WriteEntry("stub-editor.desktop", "Exec=" + (bin_ / "editor-app").string() + " --new %F\n");
        // Found through the dash-for-slash rule: applications/web/stub-browser.desktop.
        WriteEntry("web/stub-browser.desktop",
                   "Exec=\"" + (bin_ / "browser-app").string() + "\" %u\n");
    }
    void WriteEntry(const std::string& relative, const std::string& body) {
        const fs::path file = root_.path() / "data" / "applications" / relative;
        // Needed for names with a folder in them, such as "web/stub-browser.desktop".
        fs::create_directories(file.parent_path());
        WriteBytes(file, "[Desktop Entry]\nType=Application\nName=Stub\n" + body);
    }
    std::string Entry(const std::string& relative) const {
        return (root_.path() / "data" / "applications" / relative).string();
    }
    // The last recorded call once `program` has been called.
    Call LaunchOf(const std::string& program) {
        // The query tools record their calls too, and they run before the program. Waiting for the
        // last call to be the expected one skips over them.
        EXPECT_TRUE(WaitFor([&] {
            const auto calls = Calls();
            return !calls.empty() && calls.back().program == program;
        })) << "not started: "
            << program;
        const auto calls = Calls();
        // An empty Call lets the comparisons in the test fail in the usual way when nothing was
        // recorded.
        return calls.empty() ? Call{} : calls.back();
    }
};

TEST_F(ShellLinuxDefaultAppTest, StartsTheDefaultTextEditor) {
    using Args = std::vector<std::string>;
    // Each launcher takes the entry in its own form: gio its full path, gtk-launch its name.
    // Without a launcher the Exec line is used, where %F adds nothing and "--new" remains.
    const struct {
        const char* launcher;  // the launcher on PATH, if any
        std::string program;
        Args args;
    } cases[] = {
        {"gio", "gio", Args{"launch", Entry("stub-editor.desktop")}},
        {"gtk-launch", "gtk-launch", Args{"stub-editor.desktop"}},
        {nullptr, "editor-app", Args{"--new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcher ? c.launcher : "no launcher");
        // Removes the launcher of the previous case; otherwise gio would still be found when
        // gtk-launch or no launcher is meant to be used.
        Arrange();
        if (c.launcher) Stub(c.launcher);
        fs::remove(log_);

        shell().OpenFixed(0, FixedTarget::TextEditor);

        const Call call = LaunchOf(c.program);
        EXPECT_EQ(call.args, c.args);
        Settle();
        EXPECT_TRUE(failures_.empty());
    }
}

TEST_F(ShellLinuxDefaultAppTest, StartsTheDefaultBrowser) {
    Stub("xdg-settings", "echo web-stub-browser.desktop");
    shell().OpenFixed(0, FixedTarget::WebBrowser);
    EXPECT_TRUE(LaunchOf("browser-app").args.empty());
    // The query comes before the start, so the first record is the tool that was asked for the
    // default browser.
    EXPECT_EQ(Calls().front().program, "xdg-settings");

    // Without xdg-settings the https handler is the browser.
    fs::remove(bin_ / "xdg-settings");
    fs::remove(log_);
    shell().OpenFixed(0, FixedTarget::WebBrowser);
    EXPECT_TRUE(LaunchOf("browser-app").args.empty());
    const auto calls = Calls();
    // The fallback asks xdg-mime for the https handler. The stub answers with the same entry, so
    // the same browser starts.
    EXPECT_EQ(calls.front().args,
              (std::vector<std::string>{"query", "default", "x-scheme-handler/https"}));
    EXPECT_TRUE(failures_.empty());
}

TEST_F(ShellLinuxDefaultAppTest, ReportsWhenNoProgramCanBeStarted) {
    // Each case breaks one step. xdg-settings is already absent after Arrange, so removing
    // xdg-mime leaves no query tool at all. A hidden entry is reported like one that is missing.
    // The failing gio prints no error text, so its message carries no reason.
    const struct {
        const char* name;
        std::function<void()> arrange;
        FixedTarget target;
        std::string expected;
    } cases[] = {
        {"no default chosen", [&] { Stub("xdg-mime", "exit 0"); }, FixedTarget::TextEditor,
         "Не удалось запустить текстовый редактор: в системе не выбрана программа по умолчанию."},
        {"no query tools", [&] { fs::remove(bin_ / "xdg-mime"); }, FixedTarget::WebBrowser,
         "Не удалось запустить веб-браузер: в системе не выбрана программа по умолчанию."},
        {"entry missing", [&] { fs::remove(Entry("stub-editor.desktop")); },
         FixedTarget::TextEditor,
         "Не удалось запустить текстовый редактор: не найдено описание программы "
         "stub-editor.desktop."},
        {"launcher fails", [&] { Stub("gio", "exit 1"); }, FixedTarget::TextEditor,
         "Не удалось запустить текстовый редактор."},
        {"program missing",
         [&] { WriteEntry("stub-editor.desktop", "Exec=/nonexistent/editor %F\n"); },
         FixedTarget::TextEditor,
         "Не удалось запустить текстовый редактор: программа /nonexistent/editor не запускается."},
        {"entry hidden",
         [&] {
             WriteEntry("stub-editor.desktop",
                        "Hidden=true\nExec=" + (bin_ / "editor-app").string() + "\n");
         },
         FixedTarget::TextEditor,
         "Не удалось запустить текстовый редактор: не найдено описание программы "
         "stub-editor.desktop."},
        {"entry without a command", [&] { WriteEntry("stub-editor.desktop", ""); },
         FixedTarget::TextEditor,
         "Не удалось запустить текстовый редактор: в описании " + Entry("stub-editor.desktop") +
             " нет команды запуска."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The full setup comes first and the case's change second; the other way round, the change
        // would be undone before the shell is asked.
        Arrange();
        c.arrange();
        failures_.clear();
        shell().OpenFixed(0, c.target);
        ASSERT_TRUE(WaitFor([&] { return !failures_.empty(); }));
        Settle();
        EXPECT_EQ(failures_, std::vector<std::string>{c.expected});
    }
}

}  // namespace
}  // namespace trevalo::platform::test
