/*
 * Turns a drag over the window into a link with a name and an address, announced by the Dropped
 * signal. An event filter on the window reads the dragged data afresh at each enter, move and
 * drop, so no state is carried from one event to the next. Reading prefers the format that brings
 * its own title, then URLs, then plain text, and falls back to the dragged HTML for a missing
 * name. Data that yields no address is refused.
 */
#include "LinkDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QWidget>

#include "ui/common/Handlers.h"

namespace trevalo::ui {
namespace {

const QString MozUrl = QStringLiteral("text/x-moz-url");
const QString UriList = QStringLiteral("text/uri-list");

// A field holds one line: a line break in a title reads as a space.
QString OneLine(QString text) {
    // The pair goes first; otherwise a Windows line break would become two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed();
}

// text/x-moz-url: address and title on alternate lines, in UTF-16.
QStringList MozUrlLines(const QMimeData& data) {
    const QByteArray bytes = data.data(MozUrl);
    // The byte array's size is halved into UTF-16 units, so an odd last byte is dropped.
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // A leading byte order mark would otherwise become the address's first character.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text.split(QLatin1Char('\n'));
}

// The addresses exactly as the dragging program wrote them (QUrl would re-encode them).
QStringList UriListLines(const QMimeData& data) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(data.data(UriList)).split(QLatin1Char('\n'))) {
        const QString address = line.trimmed();
        // Lines starting with # are comments in a URI list; trimming has already removed the
        // carriage return that ends each line.
        if (!address.isEmpty() && !address.startsWith(QLatin1Char('#'))) lines.append(address);
    }
    return lines;
}

// What a person reads of the dragged HTML: the page's title, else the link's text.
QString HtmlTitle(const QString& html) {
    const auto start = html.indexOf(QStringLiteral("<title"), 0, Qt::CaseInsensitive);
    if (start >= 0) {
        // Searching for the bracket skips any attributes of the tag. In "<title>A &amp; B</title>"
        // open is 6 and close is 16, so the 9 characters between them are decoded to "A & B".
        const auto open = html.indexOf(QLatin1Char('>'), start);
        const auto close = html.indexOf(QStringLiteral("</title"), open, Qt::CaseInsensitive);
        if (open >= 0 && close > open)
            return QTextDocumentFragment::fromHtml(html.mid(open + 1, close - open - 1))
                .toPlainText();
    }
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString FileName(const QString& path) {
    // "/home/docs/" gives "docs"; without the chop the part after the last slash would be empty.
    // "/" alone is kept and returned as it is.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    const QString name = QFileInfo(trimmed).fileName();
    return name.isEmpty() ? trimmed : name;
}

}  // namespace

std::optional<DroppedLink> ReadDroppedLink(const QMimeData& data) {
    DroppedLink link;
    const QList<QUrl> urls = data.urls();
    if (data.hasFormat(MozUrl)) {
        const QStringList lines = MozUrlLines(data);
        // value() gives an empty string for a missing line, so an address without a title is still
        // read.
        link.address = lines.value(0).trimmed();
        link.name = lines.value(1);
        // Rounded up, so a last address without its title counts: three lines make 2 items.
        link.items = std::max<int>(1, static_cast<int>((lines.size() + 1) / 2));
    } else if (!urls.isEmpty()) {
        link.items = static_cast<int>(urls.size());
        const QUrl& first = urls.first();
        if (first.isLocalFile()) {
            link.address = first.toLocalFile();
            link.name = FileName(link.address);
        } else {
            const QStringList raw = UriListLines(data);
            link.address = raw.isEmpty() ? first.toString() : raw.first();
        }
    } else if (data.hasText()) {
        // A bare address dragged as text: one line of it.
        const QString text = data.text().trimmed();
        // Tested after trimming, so a line break at the end does no harm, but text of several
        // lines is refused.
        if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return std::nullopt;
        link.address = text;
    } else {
        return std::nullopt;
    }
    if (link.address.isEmpty()) return std::nullopt;
    // A title or file name found above wins over the HTML.
    if (link.name.trimmed().isEmpty() && data.hasHtml() && !data.html().isEmpty())
        link.name = HtmlTitle(data.html());
    link.name = OneLine(link.name);
    link.address = OneLine(link.address);
    return link;
}

LinkDrop::LinkDrop(QWidget& window) : QObject(&window), window_(window) {
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
}

bool LinkDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (ReadDroppedLink(*drag->mimeData())) {
                // Set explicitly, because the proposed action may be a move.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const auto link = ReadDroppedLink(*drop->mimeData());
            if (!link) {
                drop->ignore();
                return true;
            }
            // Copied, never moved: the dragging program keeps what it dragged.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            RunHandler([this, &link] { emit Dropped(*link); });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace trevalo::ui
