// The main window's frame: start-up, the windows' places, the shape, dragging, the close
// picture, the quick-launch buttons and the connection indicator.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>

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

// Runs the whole window set through its widgets and checks places, visibility, the window shape
// and what was asked of the shell. A test puts the list file in the state it needs, then calls
// Start(), and only afterwards uses the windows and the Main(), Panel() and Editor() accessors.
// Mouse events then go in at the controls, and results are read back from the widgets, from the
// collected errors, or from the recording shell. That shell keeps launches in fixedOpened and
// counts connection questions in connectionQueries, while its connected flag sets the answer the
// window will get.
class MainWindowTest : public UiTest {
protected:
    // The native window that owns what the main window launches.
    platform::NativeWindowId Owner() const {
        // winId() makes Qt create the native window if there is none yet, so the id exists even
        // before anything is launched. The cast gives it the type the shell records as the owner.
        return static_cast<platform::NativeWindowId>(mainWindow->winId());
    }
};

// No file is written before Start(), so whatever is found on disk afterwards was made by start-up
// itself.
TEST_F(MainWindowTest, StartUpCreatesAMissingFileEmptyAndShowsTheListCollapsed) {
    Start();
    // This has to be an ASSERT: file_size() without an error code throws when the file is missing,
    // so the next line must not run then.
    ASSERT_TRUE(std::filesystem::exists("list.link"));
    EXPECT_EQ(std::filesystem::file_size("list.link"), 0u);
    EXPECT_TRUE(Panel().Entries().empty());
    EXPECT_EQ(Panel().ListWidth(), 0);
    EXPECT_FALSE(Panel().SearchField()->isEnabled());
    EXPECT_TRUE(Panel().CloseListPicture()->isHidden());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, StartUpLoadsAnExistingFileAndLeavesItByteForByte) {
    // Mixed line ends and no final line end: all still entries, and nothing rewritten.
    const std::string bytes = Entry("Почта", "https://mail.example") + "\r\n" +
                              Entry("Новости", "https://news.example") + "\n" + Entry("Диск", "/");
    // The file must be in place before Start(), because the load happens during start-up.
    WriteFile(bytes);
    Start();
    EXPECT_EQ(Panel().Entries(), (std::vector<std::string>{Entry("Почта", "https://mail.example"),
                                                           Entry("Новости", "https://news.example"),
                                                           Entry("Диск", "/")}));
    // Comparing raw bytes catches a rewrite that the parsed entries would hide, such as "\n"
    // turned into "\r\n" or a line end added after the last entry.
    EXPECT_EQ(ReadFile(), bytes);
    EXPECT_EQ(Panel().SelectedIndex(), -1);
}

TEST_F(MainWindowTest, OnlyTheMainWindowIsShownAndEveryWindowSitsAtItsPlace) {
    Start();
    struct Expected {
        QWidget* window;
        QRect geometry;
        bool shown;
    };
    // Built after Start() because it copies the window pointers. The fill-in notice and the
    // confirmation have no row, since their place depends on the desktop and is checked in the
    // centring test.
    const Expected windows[] = {
        {mainWindow, {408, 196, 401, 377}, true},
        {editor, {483, 299, 291, 183}, false},
        {notFoundNotice, {510, 421, 206, 124}, false},
    };
    for (const auto& [window, geometry, shown] : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->geometry(), geometry);
        EXPECT_EQ(window->isVisible(), shown);
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    }
    EXPECT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
}

// Tools and tests outside the program find the windows and controls by these names.
TEST_F(MainWindowTest, EveryWindowAndControlAnswersToItsObjectName) {
    // Names are unique only within one window: "SpeedButton1" occurs in all five. Each lookup
    // therefore starts from the row's own window, and the result is compared by pointer, so a
    // different control under the right name fails too.
    Start();
    struct Named {
        QWidget* window;
        const char* name;
        QObject* control;  // null: the window itself
    };
    const Named named[] = {
        {mainWindow, "Form1", nullptr},
        {mainWindow, "Image1", Main().Skin()},
        {mainWindow, "Rbutton", Panel().OpenListPicture()},
        {mainWindow, "LButton", Panel().CloseListPicture()},
        {mainWindow, "Image2", Main().ClosePicture()},
        {mainWindow, "SpeedButton1", Main().QuickLaunchButton("Текущий каталог")},
        {mainWindow, "SpeedButton2", Main().QuickLaunchButton("Запустить Блокнот")},
        {mainWindow, "SpeedButton3", Main().QuickLaunchButton("Системный диск")},
        {mainWindow, "SpeedButton4", Main().QuickLaunchButton("Папка Документы")},
        {mainWindow, "Image3", Panel().AddLinkPicture()},
        {mainWindow, "SpeedButton5", Panel().DeleteLinkButton()},
        {mainWindow, "SpeedButton6", Panel().EditLinkButton()},
        {mainWindow, "Image4", Main().IndicatorPicture()},
        {mainWindow, "slide", Main().StatusStrip()},
        {mainWindow, "Label2", Main().StatusLabel()},
        {mainWindow, "SpeedButton7", Main().QuickLaunchButton("Internet Explorer")},
        {mainWindow, "menu", Panel().List()},
        {mainWindow, "Edit", Panel().SearchField()},
        {editor, "Form2", nullptr},
        {editor, "SpeedButton1", Editor().ActionButton()},
        {editor, "SpeedButton2", Editor().CloseButton()},
        {editor, "name", Editor().NameField()},
        {editor, "url", Editor().AddressField()},
        {fillInNotice, "Form3", nullptr},
        {fillInNotice, "SpeedButton1", FillIn().OkButton()},
        {confirmation, "Form4", nullptr},
        {confirmation, "SpeedButton1", Confirmation().YesButton()},
        {confirmation, "SpeedButton2", Confirmation().NoButton()},
        {notFoundNotice, "Form5", nullptr},
        {notFoundNotice, "SpeedButton1", NotFound().OkButton()},
    };
    for (const auto& [window, name, control] : named) {
        SCOPED_TRACE(name);
        // findChild() searches descendants and not the object itself, so a window's own name needs
        // this separate check. An accessor that returned null would also land here and fail,
        // because no control in the table shares its window's name.
        if (!control) {
            EXPECT_EQ(window->objectName(), QLatin1String(name));
            continue;
        }
        EXPECT_EQ(window->findChild<QObject*>(QLatin1String(name)), control);
    }
    // Named only: no test reaches them by role.
    EXPECT_EQ(mainWindow->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Trevalo"));
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Имя ссылки"));
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Адрес ссылки"));
    // The casts are needed because a braced list in a range-for must have a single element type,
    // and the windows are of different classes.
    for (QWidget* window : {static_cast<QWidget*>(mainWindow), static_cast<QWidget*>(editor)})
        EXPECT_NE(window->findChild<QTimer*>(QStringLiteral("Timer1")), nullptr);
    EXPECT_NE(mainWindow->findChild<QTimer*>(QStringLiteral("Timer2")), nullptr);
    for (QWidget* window :
         {static_cast<QWidget*>(editor), static_cast<QWidget*>(fillInNotice),
          static_cast<QWidget*>(confirmation), static_cast<QWidget*>(notFoundNotice)})
        EXPECT_NE(window->findChild<ui::Picture*>(QStringLiteral("Image1")), nullptr);
}

// Every control's place, size, text and tool tip, as laid out (the list collapsed at start; a
// label's width follows its caption, so only its place is fixed).
TEST_F(MainWindowTest, EveryControlSitsAtItsPlaceWithItsTextAndToolTip) {
    // The table is compared with the state right after start-up. That is why "menu" has width 0
    // and "slide" has height 0, and why "Rbutton" and "LButton" can share one rectangle: the close
    // picture is hidden while the list is collapsed.
    Start();
    struct Control {
        QWidget* window;
        const char* name;
        QRect geometry;
        const char* text;  // caption, or null
        const char* hint;  // tool tip, or null
        bool label;
    };
    // Rectangles are x, y, width, height relative to the control's parent. A skin may be larger
    // than its window: "Image1" is 383 high in a main window 377 high, so its lowest 6 rows are
    // cut off.
    const Control controls[] = {
        {mainWindow, "Image1", {0, 0, 400, 383}, nullptr, nullptr, false},
        {mainWindow, "Rbutton", {152, 290, 31, 12}, nullptr, "Открыть меню", false},
        {mainWindow, "LButton", {152, 290, 31, 12}, nullptr, "Закрыть меню", false},
        {mainWindow, "Image2", {262, 342, 21, 22}, nullptr, "Закрыть", false},
        {mainWindow, "Label1", {200, 10, 181, 29}, "Trevalo", nullptr, true},
        {mainWindow, "SpeedButton1", {40, 72, 121, 17}, "Текущий каталог", nullptr, false},
        {mainWindow, "SpeedButton2", {40, 96, 121, 17}, "Запустить Блокнот", nullptr, false},
        {mainWindow, "SpeedButton3", {40, 120, 121, 17}, "Системный диск", nullptr, false},
        {mainWindow, "SpeedButton4", {40, 144, 121, 17}, "Папка Документы", nullptr, false},
        {mainWindow, "Image3", {182, 342, 20, 20}, nullptr, "Добавить ссылку", false},
        {mainWindow, "SpeedButton5", {40, 168, 121, 17}, "Удалить ссылку", nullptr, false},
        {mainWindow, "SpeedButton6", {40, 192, 121, 17}, "Править ссылку", nullptr, false},
        {mainWindow, "Image4", {7, 22, 13, 13}, nullptr, "Состояние соединения", false},
        {mainWindow, "slide", {32, 0, 129, 0}, nullptr, nullptr, false},
        {mainWindow, "Label2", {56, 2, 32, 13}, "Label2", nullptr, true},
        {mainWindow, "SpeedButton7", {40, 216, 121, 17}, "Internet Explorer", nullptr, false},
        {mainWindow, "menu", {191, 50, 0, 271}, nullptr, nullptr, false},
        {mainWindow, "Edit", {40, 256, 121, 18}, nullptr, "Поиск", false},
        {editor, "Image1", {0, 0, 299, 188}, nullptr, nullptr, false},
        {editor, "SpeedButton1", {104, 157, 105, 17}, "Добавить ссылку", nullptr, false},
        {editor, "SpeedButton2", {272, 8, 18, 18}, nullptr, "Закрыть", false},
        {editor, "Label1", {125, 48, 63, 13}, "Имя ссылки", nullptr, true},
        {editor, "Label2", {120, 96, 72, 13}, "Адрес ссылки", nullptr, true},
        {editor, "name", {40, 68, 225, 21}, nullptr, nullptr, false},
        {editor, "url", {40, 120, 225, 21}, nullptr, nullptr, false},
        {fillInNotice, "SpeedButton1", {88, 88, 57, 22}, "Ok", nullptr, false},
        {confirmation, "SpeedButton1", {64, 88, 49, 17}, "Да", nullptr, false},
        {confirmation, "SpeedButton2", {128, 88, 49, 17}, "Нет", nullptr, false},
        {notFoundNotice, "SpeedButton1", {80, 80, 57, 22}, "Ok", nullptr, false},
    };
    for (const auto& [window, name, geometry, text, hint, label] : controls) {
        // The trace needs both names, as "Form1.SpeedButton1", because the control name alone fits
        // several windows.
        SCOPED_TRACE(window->objectName().toStdString() + "." + name);
        auto* control = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr);
        if (label)
            EXPECT_EQ(control->pos(), geometry.topLeft());
        else
            EXPECT_EQ(control->geometry(), geometry);
        // A row may give a text only for a QLabel or a QAbstractButton. The label cast yields null
        // for a button, which selects the second branch; any other widget would leave both casts
        // null. A null text skips the check.
        if (text) {
            const QString shown = qobject_cast<QLabel*>(control)
                                      ? qobject_cast<QLabel*>(control)->text()
                                      : qobject_cast<QAbstractButton*>(control)->text();
            EXPECT_EQ(shown, QString::fromUtf8(text));
        }
        // Unlike a null text, a null hint is still checked: the control must then have no tool tip
        // at all.
        EXPECT_EQ(control->toolTip(), hint ? QString::fromUtf8(hint) : QString());
    }
    // The fields' limits, the search field's colours and the title's face.
    EXPECT_EQ(Editor().NameField()->TypedLimit(), 30);
    EXPECT_EQ(Editor().AddressField()->TypedLimit(), -1);
    EXPECT_EQ(Panel().SearchField()->TypedLimit(), 30);
    EXPECT_EQ(Panel().SearchField()->palette().color(QPalette::Base), QColor(218, 222, 241));
    EXPECT_EQ(Panel().SearchField()->font().pixelSize(), 8);
    EXPECT_EQ(Panel().List()->palette().color(QPalette::Base), QColor(86, 111, 175));
    EXPECT_EQ(Panel().List()->palette().color(QPalette::Text), QColor(192, 192, 192));
    EXPECT_EQ(Panel().List()->font().pixelSize(), 11);
    const QFont title = mainWindow->findChild<QLabel*>(QStringLiteral("Label1"))->font();
    EXPECT_EQ(title.pixelSize(), 24);
    EXPECT_TRUE(title.bold());
    EXPECT_TRUE(title.italic());
    // The first in the tab order has the focus when a window first shows.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    // The application has a focus widget only while one of its windows is active, so the wait for
    // activation must come before this check, and again before the one for the editor.
    EXPECT_EQ(QApplication::focusWidget(), Panel().List());
    editor->Open(ui::LinkEditor::Mode::Add);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    EXPECT_EQ(QApplication::focusWidget(), Editor().NameField());
    // The tab order, and the 1 ms timers, stopped until used.
    auto nextTabStop = [](QWidget* from) {
        // Qt's focus chain is a ring through all widgets of the window, including labels and
        // pictures that Tab skips. The walk passes over those without the TabFocus bit and ends at
        // the latest when it is back at the starting widget, so it cannot loop forever.
        QWidget* next = from->nextInFocusChain();
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTabStop(Panel().List()), Panel().SearchField());
    EXPECT_EQ(nextTabStop(Editor().NameField()), Editor().AddressField());
    EXPECT_EQ(nextTabStop(Editor().AddressField()), Editor().ActionButton());
    EXPECT_EQ(nextTabStop(Editor().ActionButton()), Editor().CloseButton());
    // Closes the ring: name, address, action button, close button and back to the name. Another
    // tab stop added anywhere in the editor breaks one of these four checks.
    EXPECT_EQ(nextTabStop(Editor().CloseButton()), Editor().NameField());
    // Only the first pair spells out its type; the list's element type is deduced from it and the
    // plain braces after it convert to that type.
    for (const auto& [window, name] : {std::pair<QWidget*, const char*>{mainWindow, "Timer1"},
                                       {mainWindow, "Timer2"},
                                       {editor, "Timer1"}}) {
        const auto* timer = window->findChild<QTimer*>(QLatin1String(name));
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), 1) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
}

// Covers the two windows that have no fixed start position. Each is shown, moved, hidden and shown
// again, so that centring on every show would be noticed.
TEST_F(MainWindowTest, NoticesAreCentredOnTheDesktopWhenFirstShownAndKeepTheirPlace) {
    Start();
    QRect desktop;
    // The desktop is the union of all screens, not the primary one. Two 1920x1080 screens side by
    // side give 3840x1080, whose centre x is (0 + 3839) / 2 = 1919, at the seam between them.
    for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
    for (ui::DialogWindow* notice : {static_cast<ui::DialogWindow*>(fillInNotice),
                                     static_cast<ui::DialogWindow*>(confirmation)}) {
        SCOPED_TRACE(notice->objectName().toStdString());
        ui::WindowStack::Instance().Show(notice);
        const QPoint centre = notice->geometry().center();
        // One pixel of slack, because centres are whole numbers and halving an odd or even size
        // rounds differently.
        EXPECT_LE(std::abs(centre.x() - desktop.center().x()), 1);
        EXPECT_LE(std::abs(centre.y() - desktop.center().y()), 1);
        // The offset is far beyond that one-pixel slack, so a second centring could not pass for
        // the kept place.
        notice->move(notice->pos() + QPoint(30, 20));
        const QPoint moved = notice->pos();
        windows->HideOverList(*notice);
        ui::WindowStack::Instance().Show(notice);
        EXPECT_EQ(notice->pos(), moved);
        windows->HideOverList(*notice);
    }
}

TEST_F(MainWindowTest, AFileThatCannotBeCreatedIsReportedAndStartUpGoesOn) {
    // A directory with the list's name makes both creating and opening the file fail, without
    // depending on access rights.
    std::filesystem::create_directory("list.link");
    Start();
    // An ASSERT, since both elements are indexed below. The order matters as well: the creation is
    // tried before the load.
    ASSERT_EQ(errors.size(), 2u);  // the creation, then the first load
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot create file \"")))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[1].text.startsWith(QStringLiteral("Cannot open file \"")))
        << errors[1].text.toStdString();
    EXPECT_TRUE(errors[0].text.endsWith(QLatin1Char('.')));
    EXPECT_EQ(errors[0].caption, QStringLiteral("ui_tests"));
    ASSERT_NE(notFoundNotice, nullptr);
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(MainWindowTest, TheShapeLeavesTheListHoleSeeThroughUntilTheListSlidesIntoIt) {
    Start();
    // Both points are in window coordinates. The opened list covers x 191 to 395 and y 50 to 320,
    // so (300, 180) lies well inside it, while (100, 300) is left of its edge.
    const QPoint inHole(300, 180);   // in the middle of the list's place
    const QPoint onPanel(100, 300);  // the skin left of the list
    EXPECT_TRUE(mainWindow->mask().contains(onPanel));
    EXPECT_FALSE(mainWindow->mask().contains(inHole));
    OpenList();
    // The same point changes sides once the list is open, so the window's shape has to be worked
    // out again as the list slides and cannot be set once at start-up.
    EXPECT_TRUE(mainWindow->mask().contains(inHole));
    // The list's own rounded corner stays out of the shape.
    const QPoint listCorner = Panel().List()->geometry().topLeft();
    EXPECT_FALSE(Panel().List()->mask().contains(QPoint(0, 0)));
    // The list's corner pixel must be in the same state as its diagonal neighbour (190, 49)
    // outside the list. If the list's full rectangle were added to the shape instead of its
    // rounded mask, the two could differ.
    EXPECT_EQ(mainWindow->mask().contains(listCorner),
              mainWindow->mask().contains(listCorner - QPoint(1, 1)));
}

TEST_F(MainWindowTest, DraggingTheSkinKeepsTheGrabbedPointUnderTheCursor) {
    Start();
    const QPoint start = mainWindow->pos();
    // The real cursor is put where the press is reported, because a synthetic press does not move
    // it. The drag follows the cursor, and a mismatch would shift every position expected below.
    QCursor::setPos(start + QPoint(60, 300));
    QTest::mousePress(Main().Skin(), Qt::LeftButton, {}, QPoint(60, 300));
    EXPECT_TRUE(Main().Dragging());

    // Far off the screen is allowed. The drag's timer follows the cursor.
    for (const QPoint cursor : {QPoint(900, 700), QPoint(-500, -400)}) {
        // With the grab at (60, 300), the cursor at (900, 700) puts the window at (840, 400), and
        // (-500, -400) puts it at (-560, -700).
        QCursor::setPos(cursor);
        // The move comes from a timer, so it is waited for and not checked at once.
        EXPECT_TRUE(WaitFor([&] { return mainWindow->pos() == cursor - QPoint(60, 300); }, 2000))
            << mainWindow->pos().x() << "," << mainWindow->pos().y();
    }
    // The release point is unrelated to the grab: any left release on the skin has to end the
    // drag, wherever it is reported.
    QTest::mouseRelease(Main().Skin(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Main().Dragging());
}

TEST_F(MainWindowTest, TheCloseEndsTheProgramOnALeftReleaseAnywhereEvenWithDialogsOpen) {
    Start();
    ui::WindowStack::Instance().Show(editor);
    QTest::mousePress(Main().ClosePicture(), Qt::LeftButton);
    // IsShown() tells whether the image is drawn, isVisible() whether the widget exists on screen.
    // The press must clear only the first, since a hidden widget would lose the release.
    EXPECT_FALSE(Main().ClosePicture()->IsShown());
    EXPECT_TRUE(Main().ClosePicture()->isVisible());  // still there to receive the release
    // (-200, 150) is far outside the 21x22 picture. An ordinary button would treat this as a
    // cancelled click, but here the release still counts.
    QTest::mouseRelease(Main().ClosePicture(), Qt::LeftButton, {}, QPoint(-200, 150));
    EXPECT_TRUE(Main().ClosePicture()->IsShown());
    EXPECT_FALSE(mainWindow->isVisible());
}

TEST_F(MainWindowTest, PicturesPressedWithAnotherButtonComeBackWithoutActing) {
    Start();
    struct Case {
        ui::PictureButton* picture;
        Qt::MouseButton button;
    };
    // One picture for each kind of action, pressed with a button other than the left. The image
    // still has to vanish and return, so the feedback does not depend on which button it was.
    for (const auto& [picture, button] : {Case{Main().ClosePicture(), Qt::RightButton},
                                          Case{Panel().AddLinkPicture(), Qt::MiddleButton},
                                          Case{Main().IndicatorPicture(), Qt::RightButton}}) {
        SCOPED_TRACE(picture->objectName().toStdString());
        QTest::mousePress(picture, button);
        EXPECT_FALSE(picture->IsShown());
        QTest::mouseRelease(picture, button);
        EXPECT_TRUE(picture->IsShown());
    }
    // One check for each action that must not have happened: closing the program, opening the
    // editor, asking for the connection state and opening the strip.
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(shell.connectionQueries, 0);
    EXPECT_EQ(Main().StatusStrip()->height(), 0);
}

// Unlike the pictures that act on a click, these act on the second press and release as well.
TEST_F(MainWindowTest, PicturesWiredToPressAndReleaseActOnBothHalvesOfADoubleClick) {
    Start();
    // The events go to the native window, so Qt itself finds the widget under the point and
    // delivers the second press as a double click. Positions are therefore in window coordinates:
    // the indicator at (7, 22), 13x13, is hit at (13, 28).
    QWindow* window = mainWindow->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {}, Main().IndicatorPicture()->geometry().center());
    // Two queries for one double click: the release that closes the strip asks as well as the one
    // that opens it.
    EXPECT_EQ(shell.connectionQueries, 2);
    EXPECT_EQ(Main().StatusStrip()->height(), 0);  // opened, then closed again
    EXPECT_TRUE(Main().IndicatorPicture()->IsShown());

    // The spy counts from its creation on, so it must exist before the double click.
    QSignalSpy adds(&mainWindow->Panel(), &ui::LinkPanel::AddRequested);
    QTest::mouseDClick(window, Qt::LeftButton, {}, Panel().AddLinkPicture()->geometry().center());
    EXPECT_EQ(adds.count(), 2);
    EXPECT_TRUE(Panel().AddLinkPicture()->IsShown());
}

TEST_F(MainWindowTest, QuickLaunchButtonsOpenTheirFixedTargetsOwnedByTheMainWindow) {
    Start();
    using platform::FixedTarget;
    const std::pair<ui::FlatButton*, FixedTarget> buttons[] = {
        {Main().QuickLaunchButton("Текущий каталог"), FixedTarget::WorkingDirectory},
        {Main().QuickLaunchButton("Запустить Блокнот"), FixedTarget::TextEditor},
        {Main().QuickLaunchButton("Системный диск"), FixedTarget::SystemRoot},
        {Main().QuickLaunchButton("Папка Документы"), FixedTarget::Documents},
        {Main().QuickLaunchButton("Internet Explorer"), FixedTarget::WebBrowser},
    };
    for (const auto& [button, target] : buttons) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->text().toStdString());
        // Emptied for each button, so that comparing with a one-element vector also proves that a
        // click launches exactly once and launches nothing else.
        shell.fixedOpened.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(shell.fixedOpened,
                  (std::vector<platform::RecordingShell::FixedOpened>{{Owner(), target}}));
    }
    // Guards the comparisons above: if the id were 0, a launch recorded without an owner would
    // match too.
    EXPECT_NE(Owner(), 0u);
    // Fixed targets must not go through the record kept for other openings.
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(MainWindowTest, DoubleClickingALaunchButtonOpensItsTargetTwice) {
    Start();
    ui::FlatButton* button = Main().QuickLaunchButton("Текущий каталог");
    // Both halves of the double click count as clicks here, hence two launches below.
    DoubleClick(button, button->rect().center());
    EXPECT_EQ(shell.fixedOpened.size(), 2u);
}

TEST_F(MainWindowTest, TheIndicatorOpensTheStripWithAFreshAnswerAndClosesItOnTheNextRelease) {
    Start();
    // Both answers are tried in one run, so the second pass also shows that the text of the first
    // is replaced.
    const std::pair<bool, QString> answers[] = {{true, QStringLiteral("Соединение.")},
                                                {false, QStringLiteral("Нет соединения.")}};
    for (const auto& [connected, text] : answers) {
        SCOPED_TRACE(text.toStdString());
        shell.connected = connected;
        // The counter is not reset between passes, so the check at the end of the loop uses the
        // difference: 0 to 2 in the first pass, 2 to 4 in the second.
        const int queries = shell.connectionQueries;

        QTest::mousePress(Main().IndicatorPicture(), Qt::LeftButton);
        EXPECT_FALSE(Main().IndicatorPicture()->IsShown());
        QTest::mouseRelease(Main().IndicatorPicture(), Qt::LeftButton);
        EXPECT_TRUE(Main().IndicatorPicture()->IsShown());
        EXPECT_EQ(Main().StatusStrip()->height(), 17);
        EXPECT_TRUE(Main().StatusLabel()->isVisible());
        EXPECT_EQ(Main().StatusLabel()->text(), text);
        // The label grows with its text instead of cutting it off.
        EXPECT_GE(Main().StatusLabel()->width(), Main().StatusLabel()->sizeHint().width());

        // The answer is flipped before the closing click to show that the strip closes on its own
        // state, whatever the shell now says.
        shell.connected = !connected;
        QTest::mouseClick(Main().IndicatorPicture(), Qt::LeftButton);
        EXPECT_EQ(Main().StatusStrip()->height(), 0);
        EXPECT_FALSE(Main().StatusLabel()->isVisible());
        EXPECT_EQ(shell.connectionQueries, queries + 2);
    }
}

}  // namespace
}  // namespace trevalo::test
