/*
 * Carries out the list commands on list.link in the current folder. Adding and importing check
 * their input first, then see that the file exists, read it and commit a single store::Change;
 * listing and exporting just read. The work on the list runs inside WithListFile, which turns a
 * LinkFileError into a message on standard error and exit status 1. Text is QString towards the
 * user and UTF-8 bytes towards the store, whose ToListText decides whether an added name or
 * address can be kept.
 */
#include "ListCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Failures.h"
#include "store/Bookmarks.h"
#include "store/Entry.h"
#include "store/LinkFile.h"
#include "store/LinkTransfer.h"
#include "ui/main/LinkListKeeper.h"

namespace trevalo::app {
namespace {

// Converts to the local encoding, which suits messages; ListLinks goes round it because its output
// is UTF-8 by contract.
void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Gives back the exit status 1, so it can end a command directly or from inside a WithListFile
// action.
int Fail(const QString& message) {
    Print(stderr, QStringLiteral("%1: %2\n").arg(QCoreApplication::applicationName(), message));
    return 1;
}

// A string_view need not end in a zero, so its length has to be passed on.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A character the list cannot hold, for a message: itself where it can be shown, and its code.
QString Character(std::uint32_t code) {
    // At least four hex digits, padded with zeros: code 7 gives "U+0007", code 0x1F600 gives
    // "U+1F600".
    const QString number = QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    const QString shown = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    // Control characters (below 0x20, and 0x7F to 0x9F) have no visible form and could act on the
    // terminal, so just their code is returned.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return number;
    return QStringLiteral("«%1» (%2)").arg(shown, number);
}

// Relative, so it means the folder the command is run in.
const std::filesystem::path kListFile = "list.link";

// The list as it is now; a missing file is an empty list.
store::EntryList ReadList(store::LinkFile& file) {
    store::EntryList list;
    // Without this test Load would be asked for a file that is not there. Listing in a folder
    // without a list therefore prints nothing and succeeds.
    if (std::filesystem::exists(file.path())) file.Load(list);
    return list;
}

// Every change from the command line goes through here: made to the file as it is now, merged
// with what another program wrote meanwhile, saved once.
void Commit(store::LinkFile& file, store::EntryList& list, const store::Change& change) {
    file.Commit(list, change);
}

// The file's error, worded as the error box words it.
template <typename Action>
int WithListFile(Action&& action) {
    // Catches the list file's errors alone; any other exception passes through to the caller.
    try {
        return action();
    } catch (const store::LinkFileError& error) {
        return Fail(MessageFor(error));
    }
}

}  // namespace

// All checks come before the list file is touched, so a refused link does not leave a newly made
// list.link behind.
int AddLink(const QString& name, const QString& target) {
    const QByteArray nameUtf8 = name.toUtf8();
    const QByteArray targetUtf8 = target.toUtf8();
    if (name.isEmpty() || target.isEmpty())
        return Fail(
            QCoreApplication::translate("ListCommands", "у ссылки должны быть и имя, и адрес"));
    // Counts code points, not UTF-16 units: an emoji outside the basic plane is 1 here but 2 by
    // name.size().
    if (name.toUcs4().size() > static_cast<qsizetype>(store::MaxNameLength))
        return Fail(QCoreApplication::translate("ListCommands", "имя длиннее %1 символов")
                        .arg(store::MaxNameLength));
    const store::Cp1251Result storedName = store::ToListText(nameUtf8.toStdString());
    if (storedName.refused)
        return Fail(QCoreApplication::translate(
                        "ListCommands", "символ %1 в имени нельзя сохранить в списке ссылок")
                        .arg(Character(*storedName.refused)));
    const store::Cp1251Result storedTarget = store::ToListText(targetUtf8.toStdString());
    if (storedTarget.refused)
        return Fail(QCoreApplication::translate(
                        "ListCommands", "символ %1 в адресе нельзя сохранить в списке ссылок")
                        .arg(Character(*storedTarget.refused)));
    // Capturing by reference is sound because WithListFile runs the action before it returns.
    return WithListFile([&] {
        store::LinkFile file(kListFile, store::LinkFile::kMaxSize, ui::ThisMachineId());
        file.EnsureExists();
        store::EntryList list = ReadList(file);
        Commit(file, list,
               store::Change::Append(store::MakeEntry(storedName.bytes, storedTarget.bytes)));
        return 0;
    });
}

int ListLinks() {
    return WithListFile([] {
        store::LinkFile file(kListFile, store::LinkFile::kMaxSize, ui::ThisMachineId());
        // Gathered in full before anything is written: if reading the list fails, standard output
        // stays empty and a script gets no partial list.
        std::string out;
        for (const store::Bookmark& link : store::ToBookmarks(ReadList(file)))
            out.append(link.name).append("\t").append(link.address).append("\n");
        // Written by length and without conversion, so the bytes are the same in every locale.
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        return 0;
    });
}

int ImportBookmarks(const QString& path) {
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return Fail(QCoreApplication::translate("ListCommands", "не удалось прочитать «%1»: %2")
                        .arg(path, input.errorString()));
    const QByteArray html = input.readAll();
    // readAll() returns whatever it got and does not signal a failure itself. Without this check a
    // file read halfway would be imported as if it were whole.
    if (input.error() != QFileDevice::NoError)
        return Fail(QCoreApplication::translate("ListCommands", "не удалось прочитать «%1»: %2")
                        .arg(path, input.errorString()));

    std::vector<store::Bookmark> bookmarks;
    // Parsed before the list is opened, so a bad bookmark file leaves the list alone. Its errors
    // are caught here, where the path for the message is known.
    try {
        bookmarks = store::ReadBookmarks(std::string_view(html.constData(), html.size()));
    } catch (const store::BookmarkFileError& error) {
        switch (error.kind()) {
            case store::BookmarkFileError::Kind::NoDoctype:
                return Fail(
                    QCoreApplication::translate(
                        "ListCommands",
                        "«%1» не файл закладок: нет строки <!DOCTYPE NETSCAPE-Bookmark-file-1>")
                        .arg(path));
            case store::BookmarkFileError::Kind::NotUtf8:
                return Fail(
                    QCoreApplication::translate("ListCommands", "«%1» не в UTF-8 (строка %2)")
                        .arg(path)
                        .arg(error.line()));
            case store::BookmarkFileError::Kind::Unterminated:
                // Leaves the switch for the message below it, which also serves a kind that has no
                // case.
                break;
        }
        return Fail(
            QCoreApplication::translate("ListCommands", "файл закладок «%1» обрывается (строка %2)")
                .arg(path)
                .arg(error.line()));
    }

    return WithListFile([&] {
        store::LinkFile file(kListFile, store::LinkFile::kMaxSize, ui::ThisMachineId());
        file.EnsureExists();
        store::EntryList list = ReadList(file);
        const store::ImportPlan plan = store::PlanImport(list, bookmarks);
        // The new lines go in as one change and one save. With nothing new there is no commit.
        if (!plan.lines.empty()) Commit(file, list, store::Change::AppendAll(plan.lines));

        // Built after the commit: if saving throws, no line claims that a link was added.
        QString report;
        // Four of the six outcomes count as skipped. Five bookmarks, of which two are new, one is
        // listed already and two have no address, give 2, 1 and 2.
        int added = 0, already = 0, skipped = 0;
        for (const store::ImportedBookmark& result : plan.bookmarks) {
            using Outcome = store::ImportedBookmark::Outcome;
            const QString link =
                QCoreApplication::translate("ListCommands", "%1 — %2")
                    .arg(FromUtf8(result.bookmark.name), FromUtf8(result.bookmark.address));
            QString line;
            switch (result.outcome) {
                case Outcome::Added:
                    ++added;
                    line = QCoreApplication::translate("ListCommands", "добавлена: %1").arg(link);
                    break;
                case Outcome::AlreadyThere:
                    ++already;
                    line =
                        QCoreApplication::translate("ListCommands", "уже в списке: %1").arg(link);
                    break;
                case Outcome::NoAddress:
                    ++skipped;
                    line = QCoreApplication::translate("ListCommands", "пропущена: %1: нет адреса")
                               .arg(link);
                    break;
                case Outcome::BrowserQuery:
                    ++skipped;
                    line = QCoreApplication::translate(
                               "ListCommands", "пропущена: %1: это запрос браузера, а не адрес")
                               .arg(link);
                    break;
                case Outcome::NameNotStorable:
                    ++skipped;
                    // The refused code is read for the two outcomes about storing; the others have
                    // no character to name.
                    line = QCoreApplication::translate(
                               "ListCommands",
                               "пропущена: %1: символ %2 в имени нельзя сохранить в списке")
                               .arg(link, Character(result.refused));
                    break;
                case Outcome::AddressNotStorable:
                    ++skipped;
                    line = QCoreApplication::translate(
                               "ListCommands",
                               "пропущена: %1: символ %2 в адресе нельзя сохранить в списке")
                               .arg(link, Character(result.refused));
                    break;
            }
            report += line + QLatin1Char('\n');
        }
        report += QCoreApplication::translate("ListCommands",
                                              "Добавлено: %1, уже в списке: %2, пропущено: %3\n")
                      .arg(added)
                      .arg(already)
                      .arg(skipped);
        Print(stdout, report);
        return 0;
    });
}

int ExportBookmarks(const QString& path) {
    return WithListFile([&] {
        store::LinkFile file(kListFile, store::LinkFile::kMaxSize, ui::ThisMachineId());
        // No EnsureExists here: an export does not create a list, and a missing one is written out
        // as a bookmark file without links.
        const store::EntryList list = ReadList(file);
        const std::string html = store::WriteBookmarks(store::ToBookmarks(list));
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed
        // export leaves a file already at this path as it was.
        QSaveFile output(path);
        // The steps run in this order and stop at the first that fails, so errorString() tells of
        // that one. Comparing the count catches a short write as well as the -1 of an error.
        if (!output.open(QIODevice::WriteOnly) ||
            output.write(html.data(), static_cast<qint64>(html.size())) !=
                static_cast<qint64>(html.size()) ||
            !output.commit())
            return Fail(QCoreApplication::translate("ListCommands", "не удалось записать «%1»: %2")
                            .arg(path, output.errorString()));
        Print(
            stdout,
            QCoreApplication::translate("ListCommands", "Записано ссылок: %1\n").arg(list.size()));
        return 0;
    });
}

}  // namespace trevalo::app
