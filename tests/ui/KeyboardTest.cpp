// Every window from the keyboard: the dialogs' keys and close request, where the focus goes, the
// main window's Tab chain, and held keys and double clicks that must not act twice.
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>

#include "UiFixture.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/KeyRepeat.h"
#include "ui/common/Picture.h"
#include "ui/common/PictureButton.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/LinkListView.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

class KeyboardTest : public ThreeLinksTest {
protected:
    // A key pressed and released on whatever has the focus.
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        KeyDown(focus, key, {}, modifiers);
        KeyUp(focus, key, {}, modifiers);
    }

    // The window manager's close request (Alt+F4): a close event from the window system, which
    // hides the window when it stays accepted.
    static void CloseRequest(QWidget* window) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(window, &close);
        if (close.isAccepted()) window->hide();
    }

    // Activation is asynchronous here: the keys go where the focus is once it has come.
    static void Active(QWidget* window) { ASSERT_TRUE(QTest::qWaitForWindowActive(window)); }

    static QString FocusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    // A key event stamped as the X server stamps them.
    static void Stamped(QObject* receiver, QEvent::Type type, int key, quint64 ms,
                        const QString& text = {}) {
        QKeyEvent event(type, key, Qt::NoModifier,
                        key == Qt::Key_Return ? QStringLiteral("\r") : text);
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(receiver, &event);
    }

    std::vector<std::string> Opened() const {
        std::vector<std::string> targets;
        for (const auto& opened : shell.opened) targets.push_back(opened.target);
        return targets;
    }
};

// Each notice opens with the focus on "Ok", the confirmation on "Нет", and they answer Escape,
// Enter, Space and the window manager's close as their buttons do; the answer is carried out in
// full.
TEST_F(KeyboardTest, EveryNoticeAnswersFromTheKeyboardAndToTheCloseRequest) {
    const std::function<void()> answers[] = {
        [] { Key(Qt::Key_Escape); },
        [this] { CloseRequest(QApplication::activeWindow()); },
        [] { Key(Qt::Key_Return); },
        [] { Key(Qt::Key_Space); },
    };
    const bool answersYes[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Not found: its Ok selects the first link.
        SelectRow(2);
        TypeText(Panel().SearchField(), QStringLiteral("Ж"));
        ASSERT_TRUE(notFoundNotice->isVisible());
        Active(notFoundNotice);
        EXPECT_EQ(QApplication::focusWidget(), NotFound().OkButton());
        answers[i]();
        EXPECT_FALSE(notFoundNotice->isVisible());
        EXPECT_EQ(Panel().SelectedIndex(), 0);
        Active(mainWindow);

        // The empty-fields notice over the editor: the editor stays.
        KeyDown(Panel().List(), Qt::Key_Insert);
        KeyUp(Panel().List(), Qt::Key_Insert);
        ASSERT_TRUE(editor->isVisible());
        Active(editor);
        KeyDown(Editor().NameField(), Qt::Key_Return, "\r");
        KeyUp(Editor().NameField(), Qt::Key_Return, "\r");
        ASSERT_TRUE(fillInNotice->isVisible());
        Active(fillInNotice);
        EXPECT_EQ(QApplication::focusWidget(), FillIn().OkButton());
        answers[i]();
        EXPECT_FALSE(fillInNotice->isVisible());
        EXPECT_TRUE(editor->isVisible());
        Active(editor);
        Key(Qt::Key_Escape);
        EXPECT_FALSE(editor->isVisible());
        Active(mainWindow);

        // The confirmation: "Нет" has the focus, so Enter and Space keep the link as Escape and
        // the close request do; Tab reaches "Да", where they delete it.
        SelectRow(1);
        const std::string second(Panel().Entries()[1]);
        QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
        ASSERT_TRUE(confirmation->isVisible());
        Active(confirmation);
        EXPECT_EQ(QApplication::focusWidget(), Confirmation().NoButton());
        answers[i]();
        EXPECT_FALSE(confirmation->isVisible());
        Active(mainWindow);
        EXPECT_EQ(Panel().Entries().size(), 3u);
        EXPECT_EQ(Panel().SelectedIndex(), 1);
        QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
        ASSERT_TRUE(confirmation->isVisible());
        Active(confirmation);
        if (answersYes[i]) {
            Key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), Confirmation().YesButton());
        }
        answers[i]();
        EXPECT_FALSE(confirmation->isVisible());
        Active(mainWindow);
        EXPECT_EQ(Panel().Entries().size(), answersYes[i] ? 2u : 3u);
        if (answersYes[i]) {
            entries.erase(entries.begin() + 1);
            WriteList(entries);
        }
        EXPECT_EQ(ReadFile(), [&] {
            std::string bytes;
            for (const auto& entry : entries) bytes += entry + "\r\n";
            return bytes;
        }());
        if (answersYes[i]) {
            entries.insert(entries.begin() + 1, second);
            WriteList(entries);
            // Back to three links for the next answer: the reload reads them.
            KeyDown(Panel().List(), Qt::Key_Insert);
            KeyUp(Panel().List(), Qt::Key_Insert);
            Active(editor);
            Key(Qt::Key_Escape);
            Active(mainWindow);
        }
    }
}

// The editor's Escape and close request are its close button: the fields are emptied.
TEST_F(KeyboardTest, TheEditorClosesOnEscapeAndOnTheCloseRequest) {
    for (const bool escape : {true, false}) {
        SelectRow(1);
        QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
        ASSERT_TRUE(editor->isVisible());
        Active(editor);
        EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("Новости "));
        if (escape)
            Key(Qt::Key_Escape);
        else
            CloseRequest(editor);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(Editor().NameField()->text().isEmpty());
        EXPECT_EQ(Panel().SelectedIndex(), 1);
        Active(mainWindow);
    }
}

// After an addition by Enter in the address field, the next editor starts in the name field;
// so does the editor opened to update.
TEST_F(KeyboardTest, TheEditorOpensWithTheFocusInTheNameField) {
    KeyDown(Panel().List(), Qt::Key_Insert);
    KeyUp(Panel().List(), Qt::Key_Insert);
    Active(editor);
    EXPECT_EQ(QApplication::focusWidget(), Editor().NameField());
    Editor().NameField()->setText(QStringLiteral("Погода"));
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Editor().AddressField());
    Editor().AddressField()->setText(QStringLiteral("https://weather.example"));
    KeyDown(Editor().AddressField(), Qt::Key_Return, "\r");
    KeyUp(Editor().AddressField(), Qt::Key_Return, "\r");
    ASSERT_FALSE(editor->isVisible());
    ASSERT_EQ(Panel().Entries().size(), 4u);
    Active(mainWindow);

    KeyDown(Panel().List(), Qt::Key_Insert);
    KeyUp(Panel().List(), Qt::Key_Insert);
    Active(editor);
    EXPECT_EQ(QApplication::focusWidget(), Editor().NameField());
    Key(Qt::Key_Tab);
    Key(Qt::Key_Escape);
    Active(mainWindow);

    SelectRow(0);
    QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
    Active(editor);
    EXPECT_EQ(QApplication::focusWidget(), Editor().NameField());
}

// Tab walks the window's pictures and buttons in their visible order; a keyboard press on each
// does what a click does; the list and the search field keep their Tab between them.
TEST_F(KeyboardTest, TabReachesEveryControlOfTheMainWindowInVisibleOrder) {
    Active(mainWindow);
    // Closed by the keyboard: the focus goes from the close-list button to the open-list button.
    Panel().CloseListPicture()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(Panel().CloseListPicture()->isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("Rbutton"));
    Slide();

    const char* closedChain[] = {"Image3",       "SpeedButton1", "SpeedButton2", "SpeedButton3",
                                 "SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7",
                                 "Image4",       "Image2",       "Rbutton"};
    for (const char* name : closedChain) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), QLatin1String(name));
    }
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), QStringLiteral("Image2"));
    Key(Qt::Key_Tab);

    // Opened by Space on the open-list button: the list and the search field join the chain after
    // it.
    Key(Qt::Key_Space);
    EXPECT_TRUE(Panel().CloseListPicture()->isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("LButton"));
    const char* openChain[] = {"menu", "Edit", "menu", "Edit"};
    for (const char* name : openChain) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), QLatin1String(name));
    }
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), QStringLiteral("menu"));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), QStringLiteral("LButton"));

    // Enter on the add picture opens the editor; Space on the indicator opens its strip.
    Main().IndicatorPicture()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    EXPECT_GT(Main().StatusStrip()->height(), 0);
    EXPECT_TRUE(Main().StatusLabel()->isVisible());
    Panel().AddLinkPicture()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(Panel().AddLinkPicture()->IsShown());
}

// A picture button held by Space or Enter while the focus leaves is no press: its picture comes
// back, and nothing acts, not even on the key's release.
TEST_F(KeyboardTest, APictureButtonHeldByAKeyWhileTheFocusLeavesDoesNothing) {
    Active(mainWindow);
    for (const int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        for (ui::PictureButton* button : {Panel().CloseListPicture(), Panel().AddLinkPicture(),
                                          Main().IndicatorPicture(), Main().ClosePicture()}) {
            SCOPED_TRACE(button->objectName().toStdString() + " " + std::to_string(key));
            button->setFocus(Qt::TabFocusReason);
            KeyDown(button, key);
            EXPECT_TRUE(button->isDown());
            Key(Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), button);
            EXPECT_FALSE(button->isDown());
            EXPECT_TRUE(button->IsShown());
            KeyUp(button, key);
        }
    }
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(Panel().CloseListPicture()->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(shell.connectionQueries, 0);
}

// Clicks never take the focus: a mouse user sees no focus mark.
TEST_F(KeyboardTest, ClicksOnPicturesAndButtonsLeaveTheFocusInTheList) {
    Active(mainWindow);
    SelectRow(0);
    ASSERT_EQ(QApplication::focusWidget(), Panel().List());
    QTest::mouseClick(Main().IndicatorPicture(), Qt::LeftButton);
    QTest::mouseClick(Main().QuickLaunchButton("Системный диск"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), Panel().List());
}

// The second press of a double click counts only when the first also reached the list: the
// first may have closed a dialog lying over it.
TEST_F(KeyboardTest, ADoubleClickWhoseFirstPressWentToADialogOpensNothing) {
    SelectRow(1);
    KeyDown(Panel().List(), Qt::Key_Insert);
    KeyUp(Panel().List(), Qt::Key_Insert);
    ASSERT_TRUE(editor->isVisible());
    Active(editor);
    ui::LinkListView* list = Panel().List();
    const QPoint row = list->visualRect(list->model()->index(2, 0)).center();
    // The first click closes the editor; the second press lands on the list.
    QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    ASSERT_FALSE(editor->isVisible());
    Active(mainWindow);
    QMouseEvent second(QEvent::MouseButtonDblClick, row, list->viewport()->mapToGlobal(row),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &second);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(Opened().empty());
    // It was a press: the row under the pointer is selected.
    EXPECT_EQ(Panel().SelectedIndex(), 2);

    // A whole double click on the list still opens.
    DoubleClickRow(2);
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://bank.example"});
}

// A held Enter, repeated by the X server as release and press pairs with equal time stamps,
// launches once on its final release; Enter pressed again after a real pause launches again.
TEST_F(KeyboardTest, HeldEnterLaunchesOnceOnItsFinalRelease) {
    Active(mainWindow);
    SelectRow(1);
    ui::LinkListView* list = Panel().List();
    quint64 ms = 100000;
    Stamped(list, QEvent::KeyPress, Qt::Key_Return, ms);
    for (int repeat = 0; repeat < 20; ++repeat) {
        ms += 33;
        Stamped(list, QEvent::KeyRelease, Qt::Key_Return, ms);
        Stamped(list, QEvent::KeyPress, Qt::Key_Return, ms + (repeat % 3));
    }
    Stamped(list, QEvent::KeyRelease, Qt::Key_Return, ms + 50);
    // The final release is held back until the repeat's gap has passed, then delivered.
    ASSERT_TRUE(WaitFor([this] { return !Opened().empty(); }));
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://news.example"});

    Stamped(list, QEvent::KeyPress, Qt::Key_Return, ms + 400);
    Stamped(list, QEvent::KeyRelease, Qt::Key_Return, ms + 480);
    Stamped(list, QEvent::KeyPress, Qt::Key_Return, ms + 560);
    Stamped(list, QEvent::KeyRelease, Qt::Key_Return, ms + 640);
    ASSERT_TRUE(WaitFor([this] { return shell.opened.size() >= 3; }));
    EXPECT_EQ(shell.opened.size(), std::size_t{3});
}

// Keys typed right after a key that shows a window, sooner than the hold of its release and
// before the window system has moved the keyboard focus: the X server sends them to the main
// window, and they belong to the window shown. «нов» right after Insert is the editor's name, and
// the list's type-ahead does not move the selection; Enter right after Enter on "Удалить ссылку"
// reaches the confirmation's "Нет".
TEST_F(KeyboardTest, KeysTypedRightAfterAKeyThatShowsAWindowGoToThatWindow) {
    Active(mainWindow);
    SelectRow(0);
    QWindow* main = mainWindow->windowHandle();
    ASSERT_NE(main, nullptr);
    quint64 ms = 300000;
    Stamped(main, QEvent::KeyPress, Qt::Key_Insert, ms);
    Stamped(main, QEvent::KeyRelease, Qt::Key_Insert, ms += 60);
    for (const QChar typed : QStringLiteral("нов")) {
        const int key = typed.toUpper().unicode();
        Stamped(main, QEvent::KeyPress, key, ms += 20, typed);
        Stamped(main, QEvent::KeyRelease, key, ms += 30, typed);
    }
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("нов"));
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    Active(editor);
    Key(Qt::Key_Escape);
    Active(mainWindow);

    Panel().DeleteLinkButton()->setFocus(Qt::TabFocusReason);
    Stamped(main, QEvent::KeyPress, Qt::Key_Return, ms += 400);
    Stamped(main, QEvent::KeyRelease, Qt::Key_Return, ms += 60);
    QSignalSpy refused(confirmation, &ui::DeleteConfirmation::Refused);
    Stamped(main, QEvent::KeyPress, Qt::Key_Return, ms += 20);
    Stamped(main, QEvent::KeyRelease, Qt::Key_Return, ms += 30);
    QTRY_COMPARE(refused.size(), 1);
    QTest::qWait(2 * ui::KeyRepeat::HoldMs);
    EXPECT_FALSE(confirmation->isVisible());
    EXPECT_EQ(Panel().Entries().size(), 3u);
    EXPECT_TRUE(Opened().empty());
}

}  // namespace
}  // namespace trevalo::test
