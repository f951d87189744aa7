// The file errors keep the runtime's English wording, by which users and scripts know them, in
// every language; the reasons inside them are the system's own.
#include "Failures.h"

#include <QCoreApplication>

namespace trevalo::app {
namespace {

// Takes the length from the string rather than from a closing zero. Bytes that are not valid
// UTF-8, which a file name on Linux may hold, become replacement characters instead of ending the
// text.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What was being started, as the sentence names it.
QString StartedName(const platform::ShellFailure& failure) {
    // The fixed targets are named in the user's language and without quotes; failure.target is not
    // used for them.
    if (failure.fixed == platform::FixedTarget::TextEditor)
        return QCoreApplication::translate("Failures", "текстовый редактор");
    if (failure.fixed == platform::FixedTarget::WebBrowser)
        return QCoreApplication::translate("Failures", "веб-браузер");
    // The quotes belong to the name, not to the sentences that use it. One pattern thus gives
    // both: Не удалось запустить веб-браузер, and: Не удалось запустить "notes".
    return QStringLiteral("\"%1\"").arg(FromUtf8(failure.target));
}

}  // namespace

// Used by the error box and by the list commands alike, so a change of wording shows in both. The
// source texts are also the keys by which translations are found: a changed text loses its
// translation until that is updated too.
QString MessageFor(const store::LinkFileError& error) {
    using Kind = store::LinkFileError::Kind;
    const QString subject = FromUtf8(error.subject());
    const QString reason = FromUtf8(error.reason());
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // without a sentence.
    switch (error.kind()) {
        case Kind::CannotOpen:
            // Subject and reason are filled in by one arg() call, which does not look for place
            // markers in what it inserts. A file named "a%2.link" therefore appears under its own
            // name.
            return QCoreApplication::translate("Failures", "Cannot open file \"%1\". %2")
                .arg(subject, reason);
        case Kind::CannotCreate:
            return QCoreApplication::translate("Failures", "Cannot create file \"%1\". %2")
                .arg(subject, reason);
        case Kind::FolderRefused:
            return QCoreApplication::translate("Failures",
                                               "Список нельзя сохранить в папке \"%1\". %2")
                .arg(subject, reason);
        case Kind::ListChanged:
            // Needs neither subject nor reason. It ends without a full stop, which ErrorText adds
            // for the box.
            return QCoreApplication::translate(
                "Failures",
                "Файл списка изменён другой программой. Список перечитан, повторите "
                "действие");
        case Kind::IndexOutOfBounds:
            // Here the subject is the index as text, not a path.
            return QCoreApplication::translate("Failures", "List index out of bounds (%1)")
                .arg(subject);
    }
    // Reached when the kind is none of those above; the exception's own text is then better than
    // an empty message.
    return QString::fromUtf8(error.what());
}

// The sentences fall into two families. Those about opening put their own quotes around target;
// those about starting use started, which brings its quotes along where it needs them. Mixing the
// two up would double the quotes or drop them. What detail holds depends on the kind.
QString MessageFor(const platform::ShellFailure& failure) {
    using Kind = platform::ShellFailure::Kind;
    const QString target = FromUtf8(failure.target);
    const QString started = StartedName(failure);
    const QString detail = FromUtf8(failure.detail);
    switch (failure.kind) {
        case Kind::OpenFailed:
            return QCoreApplication::translate("Failures", "Не удалось открыть \"%1\".")
                .arg(target);
        // About the target being too long to hand over; CommandTooLong below is about a whole
        // command line and names the program.
        case Kind::TooLong:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось открыть \"%1\": он длиннее, чем система позволяет передать "
                       "программе.")
                .arg(target);
        case Kind::OpenerMissing:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось открыть \"%1\": в системе нет программы xdg-open (пакет "
                       "xdg-utils).")
                .arg(target);
        case Kind::NoSuchFile:
            return QCoreApplication::translate(
                       "Failures", "Не удалось открыть \"%1\": такого файла или папки нет.")
                .arg(target);
        case Kind::NoHandler:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось открыть \"%1\": нет программы, которая умеет это открывать.")
                .arg(target);
        // The plain form for a start that failed with no further detail, as OpenFailed is for
        // opening.
        case Kind::StartFailed:
            return QCoreApplication::translate("Failures", "Не удалось запустить %1.").arg(started);
        case Kind::NoDefaultProgram:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось запустить %1: в системе не выбрана программа по умолчанию.")
                .arg(started);
        // In this and the next two cases detail names the program's description, the desktop
        // entry.
        case Kind::EntryNotFound:
            return QCoreApplication::translate(
                       "Failures", "Не удалось запустить %1: не найдено описание программы %2.")
                .arg(started, detail);
        // By the desktop entry standard Hidden=true means that the entry counts as deleted, hence
        // this wording although the file is there.
        case Kind::EntryHidden:
            return QCoreApplication::translate(
                       "Failures", "Не удалось запустить %1: описание %2 удалено (Hidden=true).")
                .arg(started, detail);
        case Kind::EntryWithoutCommand:
            return QCoreApplication::translate(
                       "Failures", "Не удалось запустить %1: в описании %2 нет команды запуска.")
                .arg(started, detail);
        // From here detail is no longer the entry but the thing that was missing or would not
        // start: a program, then a folder, then a program again.
        case Kind::ProgramMissing:
            return QCoreApplication::translate(
                       "Failures", "Не удалось запустить %1: в системе нет программы %2.")
                .arg(started, detail);
        case Kind::FolderMissing:
            return QCoreApplication::translate("Failures", "Не удалось запустить %1: нет папки %2.")
                .arg(started, detail);
        case Kind::ProgramWontStart:
            return QCoreApplication::translate(
                       "Failures", "Не удалось запустить %1: программа %2 не запускается.")
                .arg(started, detail);
        // Back to the target, because this is a failure to open and no program has been chosen yet
        // to be named.
        case Kind::NoHomeFolder:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось открыть \"%1\": не задана домашняя папка (переменная HOME).")
                .arg(target);
        // The target is itself the folder here, so there is no detail to add.
        case Kind::FolderGone:
            return QCoreApplication::translate(
                       "Failures", "Не удалось открыть рабочую папку \"%1\": её удалили.")
                .arg(target);
        case Kind::EntryUnreadable:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось запустить %1: описание %2 не обычный файл или не читается.")
                .arg(started, detail);
        case Kind::EntryTooLarge:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось запустить %1: файл %2 слишком велик для описания программы.")
                .arg(started, detail);
        // The detail is the field code, which begins with a percent sign in a desktop entry's Exec
        // line. Filling in both values in one arg() call keeps it from being read as a place
        // marker.
        case Kind::UnknownFieldCode:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось запустить %1: в команде запуска неизвестный код поля %2.")
                .arg(started, detail);
        case Kind::CommandTooLong:
            return QCoreApplication::translate(
                       "Failures",
                       "Не удалось запустить %1: командная строка программы %2 длиннее, чем "
                       "позволяет система.")
                .arg(started, detail);
        // The detail follows a colon as the explanation, where StartRefused below sets it apart as
        // a sentence of its own.
        case Kind::LauncherFailed:
            return QCoreApplication::translate("Failures", "Не удалось запустить %1: %2")
                .arg(started, detail);
        // The reason is the system's own sentence, in the system's language.
        case Kind::OpenRefused:
            return QCoreApplication::translate("Failures", "Не удалось открыть \"%1\". %2")
                .arg(target, detail);
        case Kind::StartRefused:
            return QCoreApplication::translate("Failures", "Не удалось запустить %1. %2")
                .arg(started, detail);
    }
    // A kind without a case gives an empty message, so a new one needs its sentence in the switch.
    return {};
}

}  // namespace trevalo::app
