// Links and files dropped on the main window, through the window as the window system hands a
// drop to it: the editor opens to add what was dropped, Enter adds it, × drops it.
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "UiFixture.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/main/LinkListView.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

// Plays the window system's part in a drag: MozUrl() and Urls() build the data a browser or file
// manager would offer, and DropAt() delivers it. The tests then read the editor's fields and
// compare the list with `entries`, the three links the fixture starts from.
class LinkDropTest : public ThreeLinksTest {
protected:
    // Drags `data` over the main window at `at` (its own coordinates) and drops it; whether the
    // window took it.
    bool DropAt(QPoint at, std::unique_ptr<QMimeData> data) {
        // The events go to the native window and not to a widget, so Qt itself picks the widget
        // under the point, as in a real drag.
        QWindow* window = mainWindow->windowHandle();
        // The events only borrow the data. `data` owns it until this function returns, which
        // covers both the enter and the drop.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        // A refused enter is followed by no drop, just as the window system would behave.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        // Move is offered too, but the answer has to be Copy: a source told that its data was
        // moved may delete the original.
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }

    // A point on the open list, and one on the bare skin.
    QPoint OnList() const { return Panel().List()->geometry().center(); }
    // A fixed point that depends on the window's layout; it has to stay clear of the list.
    QPoint OnSkin() const { return QPoint(60, 330); }

    static std::unique_ptr<QMimeData> MozUrl(const QString& address, const QString& title) {
        auto data = std::make_unique<QMimeData>();
        const QString text = address + QLatin1Char('\n') + title;
        // This format is UTF-16 text, the address and the title parted by a line feed. Each code
        // unit takes two bytes, so "ab\nc" with its 4 units gives 8 bytes. QByteArray copies them,
        // so `text` may go afterwards.
        data->setData(QStringLiteral("text/x-moz-url"),
                      QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        // The plain URL list carries no title, so a title in the editor must have come from the
        // format above.
        data->setUrls({QUrl(address)});
        return data;
    }

    static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls, const QString& html = {}) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        // Without HTML the format is left out altogether, and the data looks like files from a
        // file manager.
        if (!html.isEmpty()) data->setHtml(html);
        return data;
    }
};

TEST_F(LinkDropTest, OpensTheEditorWithTheAddressAndTheTitle) {
    const QString longTitle = QStringLiteral("Очень длинный заголовок страницы, больше тридцати");
    // `data` is a function because DropAt() consumes the data it is given; each case builds its
    // own when its turn comes.
    const struct {
        const char* what;
        std::function<std::unique_ptr<QMimeData>()> data;
        QString name;
        QString address;
    } cases[] = {
        {"Firefox's link",
         [] {
             return MozUrl(QStringLiteral("https://news.example/?a=1&b=2"),
                           QStringLiteral("Новости дня"));
         },
         QStringLiteral("Новости дня"), QStringLiteral("https://news.example/?a=1&b=2")},
        {"a link with its HTML",
         [] {
             // The name comes from the link's text with its entities decoded, so "&amp;" has to
             // arrive as "&".
             return Urls({QUrl(QStringLiteral("https://bank.example/"))},
                         QStringLiteral("<a href=\"https://bank.example/\">Банк &amp; Co</a>"));
         },
         QStringLiteral("Банк & Co"), QStringLiteral("https://bank.example/")},
        {"a file",
         [] { return Urls({QUrl::fromLocalFile(QStringLiteral("/srv/Мои документы/отчёт.pdf"))}); },
         QStringLiteral("отчёт.pdf"), QStringLiteral("/srv/Мои документы/отчёт.pdf")},
        {"a folder", [] { return Urls({QUrl::fromLocalFile(QStringLiteral("/srv/docs/"))}); },
         QStringLiteral("docs"), QStringLiteral("/srv/docs/")},
        {"a bare address as text",
         [] {
             auto data = std::make_unique<QMimeData>();
             data->setText(QStringLiteral("https://plain.example/"));
             return data;
         },
         QString(), QStringLiteral("https://plain.example/")},
        {"a title longer than the field",
         [&longTitle] { return MozUrl(QStringLiteral("https://long.example/"), longTitle); },
         longTitle.left(30), QStringLiteral("https://long.example/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(DropAt(OnList(), c.data()));
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->CurrentMode(), ui::LinkEditor::Mode::Add);
        EXPECT_EQ(Editor().NameField()->text(), c.name);
        EXPECT_EQ(Editor().AddressField()->text(), c.address);
        // Closing drops the link and leaves the editor ready for the next case; the check after
        // the loop shows that none of the drops reached the list.
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
    }
    EXPECT_EQ(Panel().Entries(), entries) << "something was added without Enter";
}

TEST_F(LinkDropTest, EnterAddsTheDroppedLinkAndTheCloseButtonDropsIt) {
    ASSERT_TRUE(
        DropAt(OnSkin(), MozUrl(QStringLiteral("https://new.example/"), QStringLiteral("Новая"))));
    QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    EXPECT_EQ(Panel().Entries(), entries);

    ASSERT_TRUE(
        DropAt(OnSkin(), MozUrl(QStringLiteral("https://new.example/"), QStringLiteral("Новая"))));
    KeyDown(Editor().AddressField(), Qt::Key_Return, QStringLiteral("\r"));
    KeyUp(Editor().AddressField(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(editor->isVisible());
    // `entries` now has four links and serves as the expected value for both the panel and the
    // file, where the last line ends in "\r\n" too.
    entries.push_back(Entry("Новая", "https://new.example/"));
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n" +
                              entries[3] + "\r\n");
    EXPECT_TRUE(errors.empty());
}

// Characters the list cannot hold are left out as when pasted, and the field says so; of several
// items the first is taken, and the editor says that too.
TEST_F(LinkDropTest, SaysWhatItLeftOut) {
    // Windows-1251 has neither the two Japanese characters nor "é". They go without a substitute,
    // so the spaces on both sides of the Japanese word remain: 12 characters become 9, with two
    // spaces in the middle.
    ASSERT_TRUE(DropAt(OnList(), MozUrl(QStringLiteral("https://cafe.example/"),
                                        QStringLiteral("Кафе 日本 Café"))));
    EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("Кафе  Caf"));
    EXPECT_EQ(QToolTip::text(), ui::Cp1251LineEdit::RefusedHint());
    QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);

    ASSERT_TRUE(DropAt(OnList(), Urls({QUrl::fromLocalFile(QStringLiteral("/srv/a.txt")),
                                       QUrl::fromLocalFile(QStringLiteral("/srv/b.txt")),
                                       QUrl(QStringLiteral("https://c.example/"))})));
    EXPECT_EQ(Editor().AddressField()->text(), QStringLiteral("/srv/a.txt"));
    // Three is the number of items dropped, not of those left out. Only the digit is checked, so
    // the wording may change.
    EXPECT_TRUE(QToolTip::text().contains(QLatin1Char('3'))) << QToolTip::text().toStdString();
}

TEST_F(LinkDropTest, RefusesWhatIsNoLinkNorFile) {
    auto image = std::make_unique<QMimeData>();
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(DropAt(OnList(), std::move(image)));
    auto lines = std::make_unique<QMimeData>();
    // Text is taken as a link only when it is an address, which two lines are not.
    lines->setText(QStringLiteral("two\nlines"));
    EXPECT_FALSE(DropAt(OnSkin(), std::move(lines)));
    // `editor` may still be null here, as neither drop should have opened it.
    EXPECT_FALSE(editor && editor->isVisible());
}

}  // namespace
}  // namespace trevalo::test
