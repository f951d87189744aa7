// The options are those of the manual page (packaging/trevalo.1).
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace trevalo::app {
namespace {

// Qt's own options, which the application object takes from the command line later: accepted
// here, not shown in the help. Those that take a value name it.
void AcceptQtOptions(QCommandLineParser& parser) {
    // Only plain data, so the table below can be constexpr; the parser's option objects are made
    // from it at run time.
    struct QtOption {
        const char* name;
        bool takesValue;
    };
    static constexpr QtOption QtOptions[] = {
        {"platform", true},
        {"platformpluginpath", true},
        {"platformtheme", true},
        {"plugin", true},
        {"qwindowgeometry", true},
        {"geometry", true},
        {"qwindowicon", true},
        {"icon", true},
        {"qwindowtitle", true},
        {"title", true},
        {"session", true},
        {"display", true},
        {"name", true},
        {"style", true},
        {"stylesheet", true},
        {"qmljsdebugger", true},
        {"reverse", false},
        {"widgetcount", false},
        {"nograb", false},
        {"dograb", false},
        {"sync", false},
        {"testability", false},
    };
    for (const QtOption& option : QtOptions) {
        QCommandLineOption accepted(QString::fromLatin1(option.name));
        // A value name makes the parser take the next argument as the option's value: "-platform
        // offscreen" is then one option, not a switch and a stray word. "sync", without one, is a
        // plain switch.
        if (option.takesValue) accepted.setValueName(QStringLiteral("value"));
        accepted.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(accepted);
    }
}

// The text goes out in the locale's encoding. The converted bytes are a temporary that lives until
// fputs has returned.
void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

// Built on parse(), not process(), which would print and exit by itself: here the caller gets the
// status and ends the program. A parse error is answered first, so an unknown option beside --help
// gives status 1.
std::optional<int> AnswerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Лаунчер с личным списком ссылок: у каждой имя и цель — веб-адрес, "
        "документ, папка или программа. Список хранится в файле list.link в "
        "папке, из которой программа запущена."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Qt's options are single-dash words ("-platform windows"), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Has to precede parse(), which rejects options it was not told of: "-style fusion" would
    // otherwise end the program with status 1.
    AcceptQtOptions(parser);
    if (!parser.parse(arguments)) {
        Print(stderr, QStringLiteral("%1: %2\n")
                          .arg(QCoreApplication::applicationName(), parser.errorText()));
        return 1;
    }
    // Asked before the version, so "--help --version" prints the help alone.
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    // Positional arguments are not looked at; they do not keep the program from starting.
    return std::nullopt;
}

}  // namespace trevalo::app
