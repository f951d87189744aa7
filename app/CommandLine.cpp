// The options are those of the manual page (packaging/trevalo.1); the list commands run here,
// before any window system is needed.
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ListCommands.h"
#include "ShowChannel.h"

namespace trevalo::app {
namespace {

// Qt's own options, which the application object takes from the command line later: accepted
// here, not shown in the help. Those that take a value name it.
void AcceptQtOptions(QCommandLineParser& parser) {
    // A name stands here without its dash, since QCommandLineOption takes no name that begins with
    // one. takesValue has to match how the option is really used: if "platform" were listed as
    // taking no value, "offscreen" in "-platform offscreen --list" would be left as a positional
    // word and the command refused for it.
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
        // The objects are not kept: these options need to parse without error, and nobody asks the
        // parser for their values.
        QCommandLineOption accepted(QString::fromLatin1(option.name));
        // A non-empty value name is what tells the parser that an option takes a value; the word
        // itself does not reach HelpText.
        if (option.takesValue) accepted.setValueName(QStringLiteral("value"));
        accepted.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(accepted);
    }
}

// Flushing at once keeps standard output and standard error in order when both go to the same
// file.
void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Returns the exit status, so that a check can print and leave in one return statement. Both
// strings go into a single arg() call: a "%2" inside the message is then plain text and not filled
// in.
int Refuse(const QString& message) {
    Print(stderr, QStringLiteral("%1: %2\n").arg(QCoreApplication::applicationName(), message));
    return 1;
}

// An option of the program's own, with how the help shows it.
struct Shown {
    // Registered with the parser and also the source of the description that HelpText prints.
    QCommandLineOption option;
    // Written out by hand, because the parser knows nothing of the two words after --add: to it
    // they are positional arguments.
    QString synopsis;
};

// Qt's own help has headings of its own in English; this one is all in the user's language.
QString HelpText(const std::vector<Shown>& options) {
    QString text = QCoreApplication::translate("CommandLine", "Использование: %1 [параметр]")
                       .arg(QCoreApplication::applicationName());
    text += QStringLiteral("\n\n") +
            QCoreApplication::translate(
                "CommandLine",
                "Лаунчер с личным списком ссылок: у каждой имя и цель — веб-адрес, "
                "документ, папка или программа. Список хранится в файле list.link в "
                "папке, из которой программа запущена.") +
            QStringLiteral("\n\n") + QCoreApplication::translate("CommandLine", "Параметры:") +
            QLatin1Char('\n');
    // The first pass finds the widest synopsis, the second pads the others to it. In Russian the
    // widest is "--add ИМЯ АДРЕС" with 15 characters, so "--list" gets 9 spaces of padding, and
    // every description starts after 2 + 15 + 2 = 19 characters.
    qsizetype width = 0;
    for (const Shown& shown : options) width = std::max(width, shown.synopsis.size());
    for (const Shown& shown : options)
        text += QStringLiteral("  %1  %2\n")
                    .arg(shown.synopsis.leftJustified(width), shown.option.description());
    return text;
}

}  // namespace

// The order of the checks decides the answer: a parse error comes first, then help, version, the
// number of commands and last the words each command takes. Whatever returns a number ends the
// program with it.
std::optional<int> AnswerCommandLine(const QStringList& arguments, StartRequest& start) {
    QCommandLineParser parser;
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("CommandLine", "Показать эту справку и выйти."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Показать версию программы и выйти."));
    // Without a value name, as the parser allows one value an option and this command needs two;
    // they are fetched below as positional arguments.
    const QCommandLineOption add(
        QStringLiteral("add"), QCoreApplication::translate(
                                   "CommandLine", "Добавить ссылку в конец списка, как редактор."));
    const QCommandLineOption list(
        QStringLiteral("list"),
        QCoreApplication::translate("CommandLine",
                                    "Вывести ссылки: имя, табуляция, адрес; в UTF-8."));
    // The last argument names the value and so makes the file name obligatory: parse() fails when
    // it is missing.
    const QCommandLineOption import(
        QStringLiteral("import"),
        QCoreApplication::translate(
            "CommandLine",
            "Добавить закладки из файла закладок браузера (HTML), которых ещё нет в списке."),
        QCoreApplication::translate("CommandLine", "файл"));
    const QCommandLineOption exportTo(
        QStringLiteral("export"),
        QCoreApplication::translate("CommandLine",
                                    "Записать список в файл закладок (HTML) для браузера."),
        QCoreApplication::translate("CommandLine", "файл"));
    const QCommandLineOption show(
        QStringLiteral("show"),
        QCoreApplication::translate("CommandLine",
                                    "Показать окно программы, запущенной на этом списке, с "
                                    "открытым списком и курсором в поиске; если такой нет, "
                                    "запустить её."));
    // One list feeds both the parser and the help, in the order the help prints. A new command
    // also has to join the count further down, or it would pass for a start without a command.
    const std::vector<Shown> shown = {
        {help, QStringLiteral("-h, --help")},
        {version, QStringLiteral("-v, --version")},
        {add, QStringLiteral("--add %1 %2")
                  .arg(QCoreApplication::translate("CommandLine", "ИМЯ"),
                       QCoreApplication::translate("CommandLine", "АДРЕС"))},
        {list, QStringLiteral("--list")},
        {import,
         QStringLiteral("--import %1").arg(QCoreApplication::translate("CommandLine", "ФАЙЛ"))},
        {exportTo,
         QStringLiteral("--export %1").arg(QCoreApplication::translate("CommandLine", "ФАЙЛ"))},
        {show, QStringLiteral("--show")},
    };
    for (const Shown& option : shown) parser.addOption(option.option);
    // Qt's options are single-dash words ("-platform windows"), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AcceptQtOptions(parser);
    // parse() reports errors by its result, while process() would print and exit by itself,
    // bypassing Refuse and the returned status.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return Refuse(QCoreApplication::translate("CommandLine", "неизвестный параметр «%1»")
                              .arg(parser.unknownOptionNames().first()));
        // An option lacks its value when nothing follows it, so the last argument tells which one
        // it was: "trevalo --import" ends in "--import". Other errors, such as a final
        // "-platform", keep the parser's own wording.
        for (const QCommandLineOption& needsFile : {import, exportTo})
            if (arguments.last() == QStringLiteral("--") + needsFile.names().first())
                return Refuse(
                    QCoreApplication::translate("CommandLine", "после «%1» нужно имя файла")
                        .arg(arguments.last()));
        return Refuse(parser.errorText());
    }
    // Help wins over whatever else was given: "--help --list" prints the help and returns 0.
    if (parser.isSet(help)) {
        Print(stdout, HelpText(shown));
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    int commands = 0;
    // Counts the different commands, not their repetitions: "--list --list" makes 1 and goes on,
    // "--list --show" makes 2 and is refused.
    for (const QCommandLineOption& command : {add, list, import, exportTo, show})
        if (parser.isSet(command)) ++commands;
    if (commands == 0) return std::nullopt;
    if (commands > 1)
        return Refuse(
            QCoreApplication::translate("CommandLine", "можно дать только одну команду за раз"));
    // What is left once options and their values are taken out. A name that begins with a dash
    // reaches this list when "--" stands before it.
    const QStringList words = parser.positionalArguments();
    if (parser.isSet(add)) {
        if (words.size() != 2)
            return Refuse(
                QCoreApplication::translate("CommandLine", "после «--add» нужны имя и адрес"));
        return AddLink(words[0], words[1]);
    }
    // Checked before a command runs, so "--import a.html b.html" is refused because of b.html with
    // nothing read or saved.
    if (!words.isEmpty())
        return Refuse(
            QCoreApplication::translate("CommandLine", "лишний аргумент «%1»").arg(words.first()));
    if (parser.isSet(list)) return ListLinks();
    if (parser.isSet(show)) {
        // When a running instance has shown its window, this process is done. Otherwise the wish
        // is left in start and nullopt lets the start go on, so that the new instance shows
        // itself.
        if (ShowRunningInstance()) return 0;
        start.show = true;
        return std::nullopt;
    }
    if (parser.isSet(import)) return ImportBookmarks(parser.value(import));
    // Exactly one command is set and the other four have been dealt with, so this can only be the
    // export.
    return ExportBookmarks(parser.value(exportTo));
}

}  // namespace trevalo::app
