// The editor's submit, keys and close button, and the three notices' buttons.
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>

#include "UiFixture.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/PictureButton.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/LinkListView.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

// Drives the dialogs as a user would, with keys and clicks, and compares three things after each
// step: the windows' visibility, the list in memory and the bytes of the file. `entries` is the
// expected list; a test changes it by hand next to the action that should have the same effect, so
// the two have to stay in step.
class DialogsTest : public ThreeLinksTest {
protected:
    // Insert in the list opens the editor to add. A failed ASSERT leaves just this helper, not the
    // test that called it.
    void OpenEditorToAdd() {
        KeyDown(Panel().List(), Qt::Key_Insert);
        KeyUp(Panel().List(), Qt::Key_Insert);
        ASSERT_TRUE(editor->isVisible());
    }

    void OpenEditorOn(int row) {
        SelectRow(row);
        QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
        ASSERT_TRUE(editor->isVisible());
    }

    void Fill(const QString& name, const QString& url) {
        Editor().NameField()->setText(name);
        Editor().AddressField()->setText(url);
    }

    // The key carries "\r" as its text, as a real Enter does, so a field that took the key for
    // typing would show it.
    static void EnterIn(QWidget* field) {
        KeyDown(field, Qt::Key_Return, QStringLiteral("\r"));
        KeyUp(field, Qt::Key_Return, QStringLiteral("\r"));
    }
};

TEST_F(DialogsTest, AddingAppendsToTheReloadedFileSavesAndLeavesTheListOpen) {
    // The three ways to submit, run one after the other on the same growing list: each pass adds
    // two entries, the one from the file and the typed one, so three entries become nine.
    const std::function<void()> submits[] = {
        [this] { EnterIn(Editor().AddressField()); },
        [this] { EnterIn(Editor().NameField()); },
        [this] { QTest::mouseClick(Editor().ActionButton(), Qt::LeftButton); },
    };
    // The expected bytes, grown by hand beside `entries`: the list in memory and the file are
    // checked apart, so a wrong padding or line end shows here.
    std::string file = ReadFile();
    int added = 0;
    for (const auto& submit : submits) {
        OpenEditorToAdd();
        // Someone else changed the file meanwhile: the reload on hiding picks it up first.
        entries.push_back(Entry("Из файла", "https://file.example"));
        WriteList(entries);
        // A line in the file is the name, seventy spaces, a bar, the target and CRLF.
        file += Cp("Из файла") + std::string(70, ' ') + "|https://file.example\r\n";
        const std::string name = "Ссылка " + std::to_string(++added);
        const std::string target = "https://пример.рф/" + std::to_string(added);
        Fill(QString::fromStdString(name), QString::fromStdString(target));
        submit();
        // Pushed after the entry from the file, since the reload comes before the append. The
        // other order would expect the new link above the one that was already in the file.
        entries.push_back(Entry(name.c_str(), target.c_str()));
        file += Cp(name.c_str()) + std::string(70, ' ') + "|" + Cp(target.c_str()) + "\r\n";
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(Panel().Entries(), entries);
        EXPECT_EQ(ReadFile(), file);
        // 200 is the width of the open list. A reload alone leaves the list collapsed, so this
        // shows that it was opened again after the submit.
        EXPECT_EQ(Panel().ListWidth(), 200);
        EXPECT_TRUE(Editor().NameField()->text().isEmpty());
        EXPECT_TRUE(Editor().AddressField()->text().isEmpty());
        EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Добавить ссылку"));
    }
}

TEST_F(DialogsTest, UpdatingReplacesTheEditedEntryInPlace) {
    OpenEditorOn(1);
    // One space of the padding before the bar stays in the name field. Saving puts seventy more
    // after whatever the field holds, so an update that leaves the name alone writes 1 + 70 = 71
    // spaces.
    EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("Новости "));
    Editor().AddressField()->setText(QStringLiteral("https://news.example/ru"));
    EnterIn(Editor().AddressField());
    // The name kept its trailing space: one more before the "|".
    entries[1] = Cp("Новости") + std::string(71, ' ') + "|https://news.example/ru";
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n");
    EXPECT_EQ(Panel().ListWidth(), 200);
}

// With both fields empty the notice comes up; with just one empty nothing is said. In both cases
// the editor stays open with its name as typed, and neither the list nor the file changes.
TEST_F(DialogsTest, EmptyFieldsNeverReachTheList) {
    struct Case {
        const char* what;
        bool update;
        QString name;
        QString url;
        bool notice;
    };
    const Case cases[] = {
        {"add, both empty", false, {}, {}, true},
        {"add, no address", false, QStringLiteral("Имя"), {}, false},
        {"add, no name", false, {}, QStringLiteral("https://x.example"), false},
        {"update, both empty", true, {}, {}, true},
        {"update, no address", true, QStringLiteral("Имя"), {}, false},
        {"update, no name", true, {}, QStringLiteral("https://x.example"), false},
    };
    const std::string file = ReadFile();
    for (const auto& [what, update, name, url, notice] : cases) {
        SCOPED_TRACE(what);
        if (update)
            OpenEditorOn(0);
        else
            OpenEditorToAdd();
        // When updating, the editor opens with the texts of entry 0, so the empty strings here
        // really clear them.
        Fill(name, url);
        EnterIn(Editor().AddressField());
        EXPECT_EQ(fillInNotice->isVisible(), notice);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Editor().NameField()->text(), name);
        EXPECT_EQ(Panel().Entries(), entries);
        EXPECT_EQ(ReadFile(), file);
        // The notice goes first and then the editor, so that the next case opens the editor
        // afresh, in its own mode.
        if (notice) QTest::mouseClick(FillIn().OkButton(), Qt::LeftButton);
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    }
}

// The edited entry deleted from the main window while the editor stays open.
TEST_F(DialogsTest, AnUpdateOfAnEntryThatIsGoneChangesNothing) {
    // The last row is taken on purpose: once it is deleted, rows 0 and 1 remain and there is no
    // row 2 left for the update to replace.
    OpenEditorOn(2);
    ClickIntoMainWindow();
    // Going back to the main window reloads and collapses the list, so it has to be opened before
    // a row can be selected.
    OpenList();
    SelectRow(2);
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    entries.pop_back();
    ASSERT_EQ(Panel().Entries(), entries);
    // Read after the delete, so that the comparison below covers the update alone.
    const std::string file = ReadFile();
    Fill(QStringLiteral("Другое"), QStringLiteral("https://other.example"));
    QTest::mouseClick(Editor().ActionButton(), Qt::LeftButton);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), file);
}

// The delete confirmation still open beneath the editor gets the activation when the editor
// hides: the main window does not reload (which would clear the selection), and the new link
// joins the list as shown.
TEST_F(DialogsTest, AnEditorHidingOverAnotherDialogAddsWithoutReloading) {
    SelectRow(1);
    // The order matters: shown first, the confirmation lies beneath the editor and becomes active
    // when the editor hides. Were the main window next in the stack, it would reload as in the
    // tests above.
    ui::WindowStack::Instance().Show(confirmation);
    editor->Open(ui::LinkEditor::Mode::Add);
    Fill(QStringLiteral("Новая"), QStringLiteral("https://new.example"));
    EnterIn(Editor().AddressField());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(ui::WindowStack::Instance().Active(), confirmation);
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    entries.push_back(Entry("Новая", "https://new.example"));
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n" +
                              entries[3] + "\r\n");
    EXPECT_EQ(Panel().ListWidth(), 200);
}

TEST_F(DialogsTest, TheFillInNoticesOkHidesItOverTheEditorWithoutReloading) {
    OpenEditorToAdd();
    EnterIn(Editor().AddressField());
    ASSERT_TRUE(fillInNotice->isVisible());
    // The file gets a fourth link while the notice is open. The panel still has three afterwards,
    // which is how the test sees that hiding the notice over the editor reloaded nothing.
    entries.push_back(Entry("Из файла", "https://file.example"));
    WriteList(entries);
    QTest::mouseClick(FillIn().OkButton(), Qt::LeftButton);
    EXPECT_FALSE(fillInNotice->isVisible());
    EXPECT_EQ(ui::WindowStack::Instance().Active(), editor);
    EXPECT_EQ(Panel().Entries().size(), entries.size() - 1);
    EXPECT_EQ(Panel().ListWidth(), 200);
}

TEST_F(DialogsTest, HInTheEmptyAddressStartsAWebAddressAndTypingGoesOnAtTheEnd) {
    OpenEditorToAdd();
    const std::pair<const char*, const char*> cases[] = {
        {"hexample.org", "http://www.example.org"},
        {"Hexample.org", "Http://www.example.org"},
        {"ahh", "ahh"},  // only into an empty field
        // A whole address typed after the fill comes out as typed.
        {"https://news.example.org", "https://news.example.org"},
        {"http://news.example.org/ttp", "http://news.example.org/ttp"},
        {"htt", "http://www.tt"},
        {"hexample.org/http", "http://www.example.org/http"},
    };
    for (const auto& [typed, result] : cases) {
        // The fill needs an empty field, so each case has to start from one.
        Editor().AddressField()->clear();
        TypeText(Editor().AddressField(), QString::fromUtf8(typed));
        EXPECT_EQ(Editor().AddressField()->text(), QString::fromUtf8(result)) << typed;
    }
    Editor().AddressField()->clear();
    // The name field has no such fill: h stays h.
    TypeText(Editor().NameField(), QStringLiteral("h"));
    EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("h"));
}

// Well past Qt's usual maximum of 32 767 characters, typed and pasted.
TEST_F(DialogsTest, TheAddressFieldHasNoLengthLimit) {
    OpenEditorToAdd();
    ui::Cp1251LineEdit* address = Editor().AddressField();
    const QString long_(40000, QLatin1Char('a'));
    // Starts exactly at Qt's usual maximum, where a field with that limit would drop the next key.
    // The two typed letters make 32,769.
    address->setText(long_.left(32767));
    TypeText(address, QStringLiteral("xy"));
    EXPECT_EQ(address->text().size(), 32769);
    EXPECT_TRUE(address->text().endsWith(QStringLiteral("xy")));

    address->clear();
    QGuiApplication::clipboard()->setText(long_);
    // Pasted twice at the cursor, 40,000 + 40,000 characters. One paste is already over the usual
    // maximum; the second shows that a long text can still grow.
    address->paste();
    address->paste();
    EXPECT_EQ(address->text().size(), 80000);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both long strings on a failure.
    EXPECT_TRUE(address->Bytes() == std::string(80000, 'a'));
}

// Keys are told apart by their code alone. Where the combination types no character, the address
// field keeps what the H handler put there.
TEST_F(DialogsTest, HAndEnterInTheFieldsActTheSameWithModifiersHeld) {
    struct Case {
        Qt::KeyboardModifiers held;
        QString typed;  // what the platform types for H with these modifiers
        QString filled;
    };
    // With Shift the platform types "H" and the fill follows it. With Ctrl the key's text is a
    // control character and with Alt there is none, so nothing is put in front and the text begins
    // at "ttp".
    const Case cases[] = {
        {Qt::ShiftModifier, QStringLiteral("H"), QStringLiteral("Http://www.")},
        {Qt::ControlModifier, QStringLiteral("\x08"), QStringLiteral("ttp://www.")},
        {Qt::AltModifier, {}, QStringLiteral("ttp://www.")},
        {Qt::ControlModifier | Qt::AltModifier, {}, QStringLiteral("ttp://www.")},
    };
    int added = 0;
    for (const auto& [held, typed, filled] : cases) {
        SCOPED_TRACE(held.toInt());
        OpenEditorToAdd();
        ui::Cp1251LineEdit* address = Editor().AddressField();
        KeyDown(address, Qt::Key_H, typed, held);
        KeyUp(address, Qt::Key_H, typed, held);
        EXPECT_EQ(address->text(), filled);
        EXPECT_EQ(address->cursorPosition(), filled.size());

        const QString name = QStringLiteral("Ссылка %1").arg(++added);
        Editor().NameField()->setText(name);
        // The passes alternate between the fields: 1 and 3 press Enter in the name, 2 and 4 in the
        // address. The same modifiers are held as for H, and Enter still submits.
        QWidget* field = added % 2 ? static_cast<QWidget*>(Editor().NameField()) : address;
        KeyDown(field, Qt::Key_Return, QStringLiteral("\r"), held);
        KeyUp(field, Qt::Key_Return, QStringLiteral("\r"), held);
        EXPECT_FALSE(editor->isVisible());
        entries.push_back(Cp(name.toUtf8().constData()) + std::string(70, ' ') + "|" +
                          Cp(filled.toUtf8().constData()));
        EXPECT_EQ(Panel().Entries(), entries);
    }
}

TEST_F(DialogsTest, EnterNeverGoesIntoAField) {
    OpenEditorToAdd();
    // With the address left empty, Enter adds nothing and brings up no notice, so the editor stays
    // open and both fields can be looked at afterwards.
    Fill(QStringLiteral("Имя"), {});
    for (QWidget* field : {static_cast<QWidget*>(Editor().NameField()),
                           static_cast<QWidget*>(Editor().AddressField())})
        KeyDown(field, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("Имя"));
    EXPECT_TRUE(Editor().AddressField()->text().isEmpty());
}

// Closing drops the typed texts without touching the entry, and brings back the open list with the
// row that was selected before. The action button keeps the caption of the update mode.
TEST_F(DialogsTest, TheEditorsCloseButtonRestoresTheSelectionAndClearsTheFields) {
    OpenEditorOn(2);
    Fill(QStringLiteral("Имя"), QStringLiteral("https://x.example"));
    QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Panel().SelectedIndex(), 2);
    EXPECT_EQ(Panel().ListWidth(), 200);
    EXPECT_TRUE(Editor().NameField()->text().isEmpty());
    EXPECT_TRUE(Editor().AddressField()->text().isEmpty());
    EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Обновить ссылку"));
    EXPECT_EQ(Panel().Entries(), entries);
}

TEST_F(DialogsTest, TheConfirmationsYesDeletesAndSavesAndItsNoRestoresTheSelection) {
    SelectRow(1);
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    QTest::mouseClick(Confirmation().NoButton(), Qt::LeftButton);  // "Нет"
    EXPECT_FALSE(confirmation->isVisible());
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    EXPECT_EQ(Panel().ListWidth(), 200);

    // No new selection is made here: the click relies on row 1 having been restored by "Нет", and
    // it is that row which "Да" deletes.
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    QTest::mouseClick(Confirmation().YesButton(), Qt::LeftButton);  // "Да"
    entries.erase(entries.begin() + 1);
    EXPECT_FALSE(confirmation->isVisible());
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n");
    // isHidden() tells whether this widget itself was hidden; isVisible() would also be false
    // merely because a parent is not shown.
    EXPECT_TRUE(Panel().CloseListPicture()->isHidden());
    EXPECT_EQ(Panel().ListWidth(), 200);
}

TEST_F(DialogsTest, TheConfirmationsYesActsOnTheSelectionAtTheMomentItIsPressed) {
    SelectRow(0);
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    // The row is not fixed when the confirmation opens: entry 2 goes, although row 0 was selected
    // when the delete button was clicked.
    mainWindow->Panel().Select(2);  // moved while the confirmation was open
    QTest::mouseClick(Confirmation().YesButton(), Qt::LeftButton);
    entries.erase(entries.begin() + 2);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n");

    // Nothing selected: nothing deleted.
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    // -1 clears the selection. "Да" then leaves the list and the file as they are and reports no
    // error.
    mainWindow->Panel().Select(-1);
    QTest::mouseClick(Confirmation().YesButton(), Qt::LeftButton);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n");
    EXPECT_TRUE(errors.empty());
}

// A double click or Enter in the list while the editor is open to update a link makes another
// entry the one the update replaces. Back in the main window the list has been reloaded and
// collapsed, so it is opened again first.
TEST_F(DialogsTest, ALaunchWhileUpdatingMovesTheUpdateToTheLaunchedEntry) {
    struct Case {
        const char* how;
        int launched;
        std::function<void()> launch;
    };
    const Case cases[] = {
        {"double click", 2, [this] { DoubleClickRow(2); }},
        {"Enter", 1,
         [this] {
             SelectRow(1);
             KeyDown(Panel().List(), Qt::Key_Return, QStringLiteral("\r"));
             KeyUp(Panel().List(), Qt::Key_Return, QStringLiteral("\r"));
         }},
    };
    // Both passes open the editor on row 0, which itself stays unchanged: the first pass
    // overwrites row 2 and the second row 1. The launched entry takes both the name and the
    // address from the editor, so each ends up named "Почта".
    for (const auto& [how, launched, launch] : cases) {
        SCOPED_TRACE(how);
        OpenEditorOn(0);
        ClickIntoMainWindow();
        ASSERT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
        OpenList();
        launch();
        // The launch must not close the editor, since the update is still to be submitted from it.
        EXPECT_TRUE(editor->isVisible());
        Editor().AddressField()->setText(QStringLiteral("https://replaced.example"));
        EnterIn(Editor().AddressField());
        // The editor still held the first entry's name, with its trailing space.
        entries[static_cast<std::size_t>(launched)] =
            Cp("Почта") + std::string(71, ' ') + "|https://replaced.example";
        EXPECT_EQ(Panel().Entries(), entries);
    }
}

// While the button is held, the window's position is the cursor's less the grabbed point: the
// cursor at (900, 700) puts the editor at (750, 680), and at (-300, -100) it goes to (-450, -120),
// off the screen.
TEST_F(DialogsTest, DraggingTheEditorBySkinKeepsTheGrabbedPointUnderTheCursor) {
    OpenEditorToAdd();
    const QPoint grab(150, 20);  // the dark tab along the top
    // The cursor has to stand where the press is reported, because the window follows the cursor
    // and not the coordinates of mouse events.
    QCursor::setPos(editor->pos() + grab);
    QTest::mousePress(Editor().Skin(), Qt::LeftButton, {}, grab);
    EXPECT_TRUE(Editor().Dragging());
    for (const QPoint cursor : {QPoint(900, 700), QPoint(-300, -100)}) {
        QCursor::setPos(cursor);
        // The drag runs on a timer, so the window arrives a little after the cursor does and the
        // test has to wait for it.
        EXPECT_TRUE(WaitFor([&] { return editor->pos() == cursor - grab; }, 2000));
    }
    // Released at another point than the grabbed one: the release ends the drag wherever it is
    // reported.
    QTest::mouseRelease(Editor().Skin(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Editor().Dragging());
    EXPECT_TRUE(editor->isVisible());
}

// Dragged partly off the screen and closed, the editor opens again whole, moved no further than
// needed; dragged anywhere on the screen, it opens where it was left.
TEST_F(DialogsTest, TheEditorOpensWholeOnTheScreenWhereverItWasLeft) {
    const QRect screen = editor->screen()->availableGeometry();
    // The cases below are written for a screen of this size, so on another one the test stops
    // here.
    ASSERT_EQ(screen, QRect(0, 0, 1280, 1024));
    // Each coordinate is moved on its own: from (-120, 400) just x changes, to 0. Off the lower
    // right corner the editor, 291 by 183, is drawn back until its far edges meet the screen's:
    // (1280 - 291, 1024 - 183) = (989, 841).
    const struct {
        QPoint left;
        QPoint opened;
    } cases[] = {
        {{300, 200}, {300, 200}},
        {{-120, 400}, {0, 400}},
        {{1100, 950}, {1280 - 291, 1024 - 183}},
        {{-500, -500}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("left at %1,%2").arg(c.left.x()).arg(c.left.y()).toStdString());
        OpenEditorToAdd();
        const QPoint grab(150, 20);
        QCursor::setPos(editor->pos() + grab);
        QTest::mousePress(Editor().Skin(), Qt::LeftButton, {}, grab);
        QCursor::setPos(c.left + grab);
        ASSERT_TRUE(WaitFor([&] { return editor->pos() == c.left; }, 2000));
        QTest::mouseRelease(Editor().Skin(), Qt::LeftButton, {}, grab);
        // The release leaves the editor partly off the screen; the correction is looked for after
        // it has been closed and opened again.
        ASSERT_EQ(editor->pos(), c.left);
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
        ASSERT_FALSE(editor->isVisible());

        OpenEditorToAdd();
        EXPECT_EQ(editor->pos(), c.opened);
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    }
}

TEST_F(DialogsTest, TheNotFoundNoticesOkSelectsTheFirstLink) {
    // No link matches this letter, so a single key is enough to bring up the notice.
    TypeText(Panel().SearchField(), QStringLiteral("Щ"));
    ASSERT_TRUE(notFoundNotice->isVisible());
    QTest::mouseClick(NotFound().OkButton(), Qt::LeftButton);
    EXPECT_FALSE(notFoundNotice->isVisible());
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    EXPECT_EQ(Panel().ListWidth(), 200);
}

// A hand-edited line with a 30 MB target, between two ordinary ones. Laying that text out took
// more than a minute, and again at every repaint of the address field; each step here has a bound
// far above its normal run (about a second, the save included): a hang fails, a slow or
// sanitized build does not.
class LongTargetEditorTest : public UiTest {
protected:
    // The list is written before Start(), so that the window already has the long line when the
    // list is opened.
    void SetUp() override {
        UiTest::SetUp();
        target = "https://example.org/";
        target.reserve(TargetLength);
        // 7919 and 0xDE (222) have no common factor, so any 222 bytes in a row take each value
        // once. The first, at i = 20, is 0x21 + 158380 % 222 = 0x21 + 94 = 0x7F. The range leaves
        // out the space, CR and LF, which keeps the target on one line, but it includes the bar
        // that also separates name and target.
        for (std::size_t i = target.size(); i < TargetLength; ++i)
            target += static_cast<char>(0x21 + i * 7919 % 0xDE);  // every byte from 0x21 to 0xFE
        WriteList({Entry("Почта", "https://mail.example"),
                   Cp("Длинная") + std::string(70, ' ') + "|" + target,
                   Entry("Банк", "https://bank.example")});
        Start();
        OpenList();
    }

    // The user's path: select the line, "Править ссылку", the editor painted.
    void OpenEditorOnLongLine() {
        SelectRow(1);
        QTest::mouseClick(mainWindow->findChild<ui::FlatButton*>(QStringLiteral("SpeedButton6")),
                          Qt::LeftButton);
        ASSERT_TRUE(editor->isVisible());
        // grab() renders the editor at once, so the time measured around this helper includes
        // laying out and painting the text.
        editor->grab();
    }

    ui::Cp1251LineEdit* Field(const char* name) const {
        return editor->findChild<ui::Cp1251LineEdit*>(QString::fromLatin1(name));
    }
    void Click(const char* button) const {
        QTest::mouseClick(editor->findChild<ui::FlatButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    // 31,457,280 bytes, the number looked for in the tooltip.
    static constexpr std::size_t TargetLength = 30 << 20;
    static constexpr qint64 BoundMs = 10000;
    std::string target;
};

TEST_F(LongTargetEditorTest, TheEditorShowsItShortenedAndARenameKeepsItsBytes) {
    QElapsedTimer clock;
    clock.start();
    OpenEditorOnLongLine();
    EXPECT_LT(clock.elapsed(), BoundMs) << "opening the editor";

    ui::Cp1251LineEdit* address = Field("url");
    EXPECT_EQ(Field("name")->text(), QStringLiteral("Длинная "));
    EXPECT_TRUE(address->text().startsWith(QStringLiteral("https://example.org/")));
    EXPECT_TRUE(address->text().contains(QChar(0x2026)));
    EXPECT_LT(address->text().size(), 1000);
    // The field holds a shortened text with an ellipsis, not the target, so it must not be edited:
    // a save from it would lose the rest of the bytes.
    EXPECT_TRUE(address->isReadOnly());
    EXPECT_TRUE(address->toolTip().contains(QString::number(TargetLength)))
        << address->toolTip().toStdString();

    clock.restart();
    Click("SpeedButton2");
    EXPECT_LT(clock.elapsed(), BoundMs) << "closing the editor";
    EXPECT_FALSE(editor->isVisible());
    // Closing has to lift the read-only state, as the same field serves the next link.
    EXPECT_FALSE(address->isReadOnly());

    OpenEditorOnLongLine();
    // Typing over the selection replaces the whole name with its trailing space, so the saved line
    // has seventy spaces here and not 71.
    Field("name")->selectAll();
    TypeText(Field("name"), QStringLiteral("Короче"));
    clock.restart();
    Click("SpeedButton1");
    EXPECT_LT(clock.elapsed(), BoundMs) << "updating the link";
    EXPECT_FALSE(editor->isVisible());
    // The target is written back byte for byte although the field held fewer than 1000 characters
    // of it. EXPECT_TRUE keeps a failure from printing 30 MB.
    EXPECT_TRUE(ReadFile() == Entry("Почта", "https://mail.example") + "\r\n" + Cp("Короче") +
                                  std::string(70, ' ') + "|" + target + "\r\n" +
                                  Entry("Банк", "https://bank.example") + "\r\n");
    EXPECT_TRUE(errors.empty());

    // The editor is an ordinary one again.
    KeyDown(Panel().List(), Qt::Key_Insert);
    KeyUp(Panel().List(), Qt::Key_Insert);
    EXPECT_TRUE(address->text().isEmpty());
    // The H handler works again too, so nothing of the long target's special state is left in the
    // field.
    TypeText(address, QStringLiteral("h"));
    EXPECT_EQ(address->text(), QStringLiteral("http://www."));
}

}  // namespace
}  // namespace trevalo::test
