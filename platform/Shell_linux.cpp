// The shell on Linux desktops: programs and desktop entries are started, other targets go to
// xdg-open, the quick-launch programs are the desktop's defaults, and the connection is what the
// network service (or the routing table) says.
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "Cp1251.h"
#include "FileAccess.h"
#include "LinuxDesktop.h"
#include "Shell.h"
#include "WindowSystem.h"

namespace trevalo::platform {
namespace {

constexpr int kCouldNotRun = -1;
constexpr int kCrashed = -2;
constexpr int kTooLong = -3;
constexpr int kOpenerToolMissing = 3;  // xdg-open: no program can open the target
constexpr qint64 kOpenerVerdictMs = 30000;
// Linux starts no program with an argument longer than this (MAX_ARG_STRLEN less the final zero).
constexpr qsizetype kLongestArgument = 32 * 4096 - 1;
// A hand-edited list may hold a target of megabytes; a message box would take many seconds to
// lay it out, so messages show its start and end only.
constexpr qsizetype kShownTargetLength = 200;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Up as far as the kernel tells; an interface without the sysfs files counts as up.
bool InterfaceUp(const std::string& iface) {
    const std::string dir = "/sys/class/net/" + iface + "/";
    const QString state = QString::fromStdString(ReadWholeFile(dir + "operstate")).trimmed();
    if (state == u"up") return true;
    if (!state.isEmpty() && state != u"unknown") return false;
    bool ok = false;
    const uint flags =
        QString::fromStdString(ReadWholeFile(dir + "flags")).trimmed().toUInt(&ok, 0);
    return !ok || (flags & 0x1) != 0;  // IFF_UP
}

bool DefaultRouteUp() {
    const auto ifaces = desktop::DefaultRouteInterfaces(ReadWholeFile("/proc/net/route"),
                                                        ReadWholeFile("/proc/net/ipv6_route"));
    for (const auto& iface : ifaces)
        if (InterfaceUp(iface)) return true;
    return false;
}

// NetworkManager's overall state, asked on the system bus without starting the service; nothing
// when it is not running or does not answer in time. D-Bus is already loaded by the toolkit, so
// asking costs no library at start.
constexpr int kNetworkManagerTimeoutMs = 1000;

QDBusMessage NetworkManagerStateRequest() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.NetworkManager"),
        QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("State");
    get.setAutoStartService(false);
    return get;
}

std::optional<uint> NetworkManagerState(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant state = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    if (state.typeId() != QMetaType::UInt) return std::nullopt;
    return state.toUInt();
}

// What NetworkManager's state says, the routing table where it says nothing.
bool Connected(std::optional<uint> networkManagerState) {
    if (networkManagerState)
        if (const auto connected = desktop::ConnectedByNetworkManagerState(*networkManagerState))
            return *connected;
    return DefaultRouteUp();
}

bool LooksLikeUrl(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

// "~/…" names a place in the home folder, "~" the home folder itself.
bool InHomeFolder(const QString& target) {
    return target == u"~" || target.startsWith(QStringLiteral("~/"));
}

// Without HOME, Qt's home folder is "/": nothing would say that the home folder is unknown.
bool HomeFolderKnown() {
    return !qEnvironmentVariableIsEmpty("HOME");
}

QString WithHomeFolder(const QString& target) {
    if (target == u"~") return QDir::homePath();
    if (target.startsWith(QStringLiteral("~/"))) return QDir::homePath() + target.mid(1);
    return target;
}

// The environment as the user gave it to the program, without what the program set for itself.
QProcessEnvironment UserEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (ChoseWindowSystemForItself()) environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

// Whether the kernel would refuse to start `argv` with the current environment (E2BIG): an
// argument longer than it takes, or all of them with the environment beyond its limit.
bool CommandTooLong(const QStringList& argv, const QProcessEnvironment& environment) {
    constexpr qsizetype kLongest = 32 * 4096 - 1;
    qsizetype total = 0;
    for (const QString& arg : argv) {
        const qsizetype size = arg.toLocal8Bit().size();
        if (size > kLongest) return true;
        total += size + 1 + static_cast<qsizetype>(sizeof(char*));
    }
    for (const QString& entry : environment.toStringList())
        total += entry.toLocal8Bit().size() + 1 + static_cast<qsizetype>(sizeof(char*));
    const long limit = ::sysconf(_SC_ARG_MAX);
    return limit > 0 && total > limit;
}

// How a target opens, decided by what it names, as the Windows shell decides by the file's type.
enum class TargetKind {
    Program,       // an executable program or script, by its content and name
    DesktopEntry,  // a ".desktop" file: the application it describes
    Other,         // for xdg-open
};

// Whether the name alone lets the file be a program, as the desktop's MIME database reads names:
// a name without a type ("tool", "setup.run") or with only executable types ("run.sh",
// "check.py", "x.AppImage", "libx.so.1"). A name that says "document" ("report.pdf") is that
// document whatever the file holds, and its program opens it. Without a database nothing can be
// told, and nothing is started.
// Characters that Windows and file managers drop or do not show at the end of a name, or
// anywhere (zero-width ones): a name is judged as a person reads it.
QString AsRead(const QString& fileName) {
    QString name;
    name.reserve(fileName.size());
    for (const QChar c : fileName)
        if (c.category() != QChar::Other_Format && c != QChar(0x180E)) name += c;
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == u'.')) name.chop(1);
    return name;
}

bool NameAllowsProgram(const QString& fileName) {
    const QString name = AsRead(fileName);
    // An extension that is not plain ASCII ("рdf" with a Cyrillic р, "pdf•", "jpg…") reads as a
    // document's to a person, whatever the type database makes of it.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0) {
        for (const QChar c : QStringView(name).sliced(dot + 1))
            if (c.unicode() > 0x7F) return false;
    }
    const QMimeDatabase types;
    const QString executable = QStringLiteral("application/x-executable");
    const QString library = QStringLiteral("application/x-sharedlib");
    if (!types.mimeTypeForName(executable).isValid()) return false;
    for (const QMimeType& type : types.mimeTypesForFileName(name))
        if (!type.inherits(executable) && !type.inherits(library)) return false;
    return true;
}

TargetKind KindOf(const QString& target) {
    const QFileInfo info(target);
    if (!info.isFile()) return TargetKind::Other;
    if (target.endsWith(QStringLiteral(".desktop"))) return TargetKind::DesktopEntry;
    if (!info.isExecutable()) return TargetKind::Other;
    // Files on a disk shared with Windows often carry the execute bit whatever they hold; only
    // what the system can start is started.
    // Opened as the list is: a name swapped for a named pipe meanwhile cannot stall the window.
    char start[4] = {};
    std::size_t got = 0;
    try {
        InputFile file(std::filesystem::path(QFile::encodeName(target).toStdString()));
        got = file.Read(start, sizeof start);
    } catch (const std::system_error&) {
        return TargetKind::Other;
    }
    const std::string_view head(start, got);
    if (head != "\177ELF" && !head.starts_with("#!")) return TargetKind::Other;
    return NameAllowsProgram(info.fileName()) ? TargetKind::Program : TargetKind::Other;
}

// The Windows shell opens "www.…" in the browser; xdg-open would look for a file of that name.
QString WithGuessedScheme(const QString& target) {
    if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) &&
        !QFileInfo::exists(target))
        return QStringLiteral("http://") + target;
    return target;
}

QString Shown(const QString& target) {
    if (target.size() <= kShownTargetLength) return target;
    return target.left(kShownTargetLength - 50) + QChar(0x2026) + target.right(49);
}

// The same for stored bytes, decoding only the parts shown (one byte is one character).
QString Shown(std::string_view target) {
    const auto decoded = [](std::string_view bytes) {
        return QString::fromStdU16String(DecodeCp1251(bytes));
    };
    if (target.size() <= static_cast<std::size_t>(kShownTargetLength)) return decoded(target);
    return decoded(target.substr(0, kShownTargetLength - 50)) + QChar(0x2026) +
           decoded(target.substr(target.size() - 49));
}

ShellFailure OpenFailure(ShellFailure::Kind kind, const QString& shown) {
    return {kind, shown.toStdString(), std::nullopt, {}};
}

// `target` as the user wrote it, `handed` as the opener got it.
ShellFailure OpenFailure(const QString& target, const QString& handed, int exitCode) {
    using Kind = ShellFailure::Kind;
    Kind kind = Kind::OpenFailed;
    if (exitCode == kTooLong)
        kind = Kind::TooLong;
    else if (exitCode == kCouldNotRun)
        kind = Kind::OpenerMissing;
    else if (!LooksLikeUrl(handed) && !QFileInfo::exists(handed))
        kind = Kind::NoSuchFile;
    else if (exitCode == kOpenerToolMissing)
        kind = Kind::NoHandler;
    return OpenFailure(kind, Shown(target));
}

// What is being started: a target as shown, or a quick-launch program.
struct Started {
    QString target;
    std::optional<FixedTarget> fixed;

    ShellFailure Failure(ShellFailure::Kind kind, const QString& detail = {}) const {
        return {kind, target.toStdString(), fixed, detail.toStdString()};
    }
};

// The locale that chooses translations, as the C library's messages take it.
QString MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

// Whether a desktop entry's TryExec program is there: a path as it is, a name on PATH.
bool Installed(const QString& program) {
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// A desktop id names applications/<id>, or a subfolder when its dashes stand for slashes.
QString FindDesktopFile(const QString& id) {
    QString name = id;
    for (;;) {
        const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
        if (!path.isEmpty()) return path;
        const qsizetype dash = name.indexOf(u'-');
        if (dash < 0) return {};
        name[dash] = u'/';
    }
}

struct Query {
    QString program;
    QStringList args;
};

class LinuxShell final : public Shell {
public:
    LinuxShell() = default;
    LinuxShell(const LinuxShell&) = delete;
    LinuxShell& operator=(const LinuxShell&) = delete;

    ~LinuxShell() override {
        // An opener still running is only waiting for what it opened; that stays open.
        for (QProcess* process : processes_.findChildren<QProcess*>()) {
            process->disconnect();
            process->kill();
            process->waitForFinished(1000);
        }
    }

    void ShellOpen(NativeWindowId, std::string_view target) override {
        // Every byte becomes at least one byte of the argument: a target this long can never be
        // handed on, and is refused before megabytes are converted.
        if (target.size() > static_cast<std::size_t>(kLongestArgument)) {
            FailLater(OpenFailure(ShellFailure::Kind::TooLong, Shown(target)));
            return;
        }
        Open(QString::fromStdU16String(DecodeCp1251(target)));
    }

    void OpenFixed(NativeWindowId, FixedTarget target) override {
        switch (target) {
            case FixedTarget::WorkingDirectory: {
                // A deleted working folder has no path any more (getcwd fails).
                struct stat st {};
                if (::stat(".", &st) == 0 && st.st_nlink == 0) {
                    // The kernel still knows where it was.
                    QString was = QFile::symLinkTarget(QStringLiteral("/proc/self/cwd"));
                    if (was.endsWith(QStringLiteral(" (deleted)"))) was.chop(10);
                    FailLater(OpenFailure(ShellFailure::Kind::FolderGone, was));
                    break;
                }
                Open(QDir::currentPath());
                break;
            }
            case FixedTarget::SystemRoot:
                Open(QStringLiteral("/"));
                break;
            case FixedTarget::Documents: {
                if (!HomeFolderKnown()) {
                    FailLater(OpenFailure(ShellFailure::Kind::NoHomeFolder, QStringLiteral("~")));
                    break;
                }
                const QString documents =
                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                Open(QFileInfo(documents).isDir() ? documents : QDir::homePath());
                break;
            }
            case FixedTarget::TextEditor:
                LaunchDefault({{QStringLiteral("xdg-mime"),
                                {QStringLiteral("query"), QStringLiteral("default"),
                                 QStringLiteral("text/plain")}}},
                              {{}, FixedTarget::TextEditor});
                break;
            case FixedTarget::WebBrowser:
                LaunchDefault({{QStringLiteral("xdg-settings"),
                                {QStringLiteral("get"), QStringLiteral("default-web-browser")}},
                               {QStringLiteral("xdg-mime"),
                                {QStringLiteral("query"), QStringLiteral("default"),
                                 QStringLiteral("x-scheme-handler/https")}}},
                              {{}, FixedTarget::WebBrowser});
                break;
        }
    }

    bool IsConnected() override {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return Connected(std::nullopt);
        return Connected(NetworkManagerState(
            bus.call(NetworkManagerStateRequest(), QDBus::Block, kNetworkManagerTimeoutMs)));
    }

    // The reply comes to the event loop, which goes on meanwhile (up to the timeout when the
    // service hangs).
    void CheckConnection(QObject& context, std::function<void(bool)> answer) override {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            answer(Connected(std::nullopt));
            return;
        }
        auto* watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(NetworkManagerStateRequest(), kNetworkManagerTimeoutMs), &context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                         [watcher, answer = std::move(answer)] {
                             watcher->deleteLater();
                             answer(Connected(NetworkManagerState(watcher->reply())));
                         });
    }

private:
    using Done = std::function<void(int exitCode, const QByteArray& output)>;

    void Fail(const ShellFailure& failure) const { ReportFailure(failure); }

    enum class Capture { Nothing, Output, Errors };

    // Runs `program` without a shell and hands its exit code (or kCouldNotRun, kCrashed) and,
    // when asked for, its standard output or error output to `done`, which may come after Run
    // returned.
    void Run(const QString& program, const QStringList& args, Capture capture, Done done) {
        auto* process = new QProcess(&processes_);
        process->setProgram(program);
        process->setArguments(args);
        process->setProcessEnvironment(UserEnvironment());
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessChannelMode(capture == Capture::Output ? QProcess::ForwardedErrorChannel
                                       : capture == Capture::Errors
                                           ? QProcess::ForwardedOutputChannel
                                           : QProcess::ForwardedChannels);
        const auto finish = [process, capture, done = std::move(done)](int exitCode) {
            process->disconnect();
            process->deleteLater();
            done(exitCode, capture == Capture::Errors ? process->readAllStandardError()
                                                      : process->readAllStandardOutput());
        };
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [finish](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart) finish(kCouldNotRun);
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [finish](int exitCode, QProcess::ExitStatus status) {
                             finish(status == QProcess::NormalExit ? exitCode : kCrashed);
                         });
        process->start();
    }

    // Reported from the event loop, like the failures that come when a program has ended.
    void FailLater(const ShellFailure& failure) {
        QTimer::singleShot(0, &processes_, [this, failure] { Fail(failure); });
    }

    // `target` as the user wrote it.
    void Open(const QString& target) {
        if (target.isEmpty()) return;
        if (InHomeFolder(target) && !HomeFolderKnown()) {
            FailLater(OpenFailure(ShellFailure::Kind::NoHomeFolder, Shown(target)));
            return;
        }
        const QString named = WithHomeFolder(target);
        switch (KindOf(named)) {
            case TargetKind::Program:
                StartProgram(target, QFileInfo(named).absoluteFilePath());
                return;
            case TargetKind::DesktopEntry:
                LaunchDesktopFile(QFileInfo(named).absoluteFilePath(), QString(),
                                  {Shown(target), std::nullopt});
                return;
            case TargetKind::Other:
                break;
        }
        const QString handed = desktop::OpenerArgument(WithGuessedScheme(named));
        if (handed.toLocal8Bit().size() > kLongestArgument) {
            FailLater(OpenFailure(target, handed, kTooLong));
            return;
        }
        QElapsedTimer started;
        started.start();
        Run(QStringLiteral("xdg-open"), {handed}, Capture::Nothing,
            [this, target, handed, started](int exitCode, const QByteArray&) {
                // Without a desktop environment xdg-open waits for the program it started and
                // passes on its exit code; a late one is that program's, not a failure to open.
                if (exitCode == 0 ||
                    (exitCode != kCouldNotRun && started.elapsed() > kOpenerVerdictMs))
                    return;
                Fail(OpenFailure(target, handed, exitCode));
            });
    }

    // Asks `queries` in turn for the desktop id of the default program and starts it.
    void LaunchDefault(std::vector<Query> queries, const Started& what, std::size_t next = 0) {
        if (next == queries.size()) {
            Fail(what.Failure(ShellFailure::Kind::NoDefaultProgram));
            return;
        }
        const Query query = queries[next];
        Run(query.program, query.args, Capture::Output,
            [this, queries = std::move(queries), what, next](int exitCode,
                                                             const QByteArray& output) mutable {
                const QString id = exitCode == 0
                                       ? QString::fromUtf8(output).section(u'\n', 0, 0).trimmed()
                                       : QString();
                if (id.endsWith(QStringLiteral(".desktop")))
                    LaunchDesktopEntry(id, what);
                else
                    LaunchDefault(std::move(queries), what, next + 1);
            });
    }

    void LaunchDesktopEntry(const QString& id, const Started& what) {
        const QString file = FindDesktopFile(id);
        if (file.isEmpty()) {
            Fail(what.Failure(ShellFailure::Kind::EntryNotFound, id));
            return;
        }
        LaunchDesktopFile(file, id, what);
    }

    // A program started directly and detached, without arguments, in the working folder: it
    // outlives the launcher, as a program the Windows shell starts does.
    void StartProgram(const QString& target, const QString& program) {
        QProcess process;
        process.setProgram(program);
        process.setProcessEnvironment(UserEnvironment());
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached())
            FailLater(
                Started{Shown(target), std::nullopt}.Failure(ShellFailure::Kind::StartFailed));
    }

    // Why the entry must not run, as the freedesktop.org Desktop Entry standard says, whichever
    // way it is then started; nothing when it may.
    std::optional<ShellFailure> Refusal(const QString& file, const QString& id,
                                        const desktop::DesktopEntryFile& read,
                                        const desktop::DesktopCommand& command,
                                        const Started& what) const {
        using Kind = ShellFailure::Kind;
        using Problem = desktop::DesktopEntryFile::Problem;
        if (read.problem == Problem::TooLarge) return what.Failure(Kind::EntryTooLarge, file);
        if (read.problem != Problem::None) return what.Failure(Kind::EntryUnreadable, file);
        // A hidden entry is one the user deleted: as if there were none.
        if (command.hidden)
            return id.isEmpty() ? what.Failure(Kind::EntryHidden, file)
                                : what.Failure(Kind::EntryNotFound, id);
        if (!command.unknownFieldCode.isEmpty())
            return what.Failure(Kind::UnknownFieldCode, command.unknownFieldCode);
        if (command.argv.isEmpty()) return what.Failure(Kind::EntryWithoutCommand, file);
        if (!command.tryExec.isEmpty() && !Installed(command.tryExec))
            return what.Failure(Kind::ProgramMissing, command.tryExec);
        if (!command.workingDirectory.isEmpty() && !QFileInfo(command.workingDirectory).isDir())
            return what.Failure(Kind::FolderMissing, command.workingDirectory);
        return std::nullopt;
    }

    // gio and gtk-launch know every kind of entry (terminal, D-Bus activated); without them the
    // entry's Exec line is run directly. gtk-launch finds an entry by its desktop id only. The
    // entry is read and judged here first either way, so that both refuse the same entries.
    void LaunchDesktopFile(const QString& file, const QString& id, const Started& what) {
        const desktop::DesktopEntryFile read = desktop::ReadDesktopEntryFile(file);
        desktop::DesktopCommand command =
            desktop::ParseDesktopEntry(read.text, file, MessagesLocale());
        if (const auto refusal = Refusal(file, id, read, command, what)) {
            FailLater(*refusal);
            return;
        }

        const auto reportFailure = [this, what](int exitCode, const QByteArray& errors) {
            if (exitCode == 0) return;
            // The launcher's own last words say why ("gio: …: Failed to execute child process").
            QString said = QString::fromLocal8Bit(errors).trimmed().section(u'\n', -1).trimmed();
            for (const QString& launcher :
                 {QStringLiteral("gio: "), QStringLiteral("gtk-launch: ")})
                if (said.startsWith(launcher)) said = said.mid(launcher.size());
            Fail(said.isEmpty() ? what.Failure(ShellFailure::Kind::StartFailed)
                                : what.Failure(ShellFailure::Kind::LauncherFailed, said.left(500)));
        };
        if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            Run(QStringLiteral("gio"), {QStringLiteral("launch"), file}, Capture::Errors,
                reportFailure);
            return;
        }
        if (!id.isEmpty() &&
            !QStandardPaths::findExecutable(QStringLiteral("gtk-launch")).isEmpty()) {
            Run(QStringLiteral("gtk-launch"), {id}, Capture::Errors, reportFailure);
            return;
        }

        if (command.terminal)
            command.argv =
                QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} +
                command.argv;
        const QProcessEnvironment environment = UserEnvironment();
        if (CommandTooLong(command.argv, environment)) {
            FailLater(what.Failure(ShellFailure::Kind::CommandTooLong, command.argv.first()));
            return;
        }
        // Detached: the program must outlive the launcher.
        QProcess process;
        process.setProgram(command.argv.takeFirst());
        process.setArguments(command.argv);
        process.setWorkingDirectory(command.workingDirectory);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached())
            FailLater(what.Failure(ShellFailure::Kind::ProgramWontStart, process.program()));
    }

    QObject processes_;  // parent of the openers still running
};

}  // namespace

std::unique_ptr<Shell> CreateSystemShell() {
    return std::make_unique<LinuxShell>();
}

}  // namespace trevalo::platform
