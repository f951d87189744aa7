// The main window's frame: start-up, the windows' places, the shape, dragging, the close
// picture, the quick-launch buttons and the connection indicator.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "UiFixture.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/TForm2.h"
#include "ui/dialogs/TForm3.h"
#include "ui/dialogs/TForm4.h"
#include "ui/dialogs/TForm5.h"
#include "ui/main/LinkListView.h"
#include "ui/main/TForm1.h"

namespace trevalo::test {
namespace {

using ui::Form1;

class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, StartUpCreatesAMissingFileEmptyAndShowsTheListCollapsed) {
    Start();
    ASSERT_TRUE(std::filesystem::exists("list.link"));
    EXPECT_EQ(std::filesystem::file_size("list.link"), 0u);
    EXPECT_TRUE(Form1->Entries().empty());
    EXPECT_EQ(Form1->MenuWidth(), 0);
    EXPECT_FALSE(Form1->Edit->isEnabled());
    EXPECT_TRUE(Form1->LButton->isHidden());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, StartUpLoadsAnExistingFileAndLeavesItByteForByte) {
    // Mixed line ends and no final line end: all still entries, and nothing rewritten.
    const std::string bytes = Entry("Почта", "https://mail.example") + "\r\n" +
                              Entry("Новости", "https://news.example") + "\n" + Entry("Диск", "/");
    WriteFile(bytes);
    Start();
    EXPECT_EQ(Form1->Entries(), (std::vector<std::string>{Entry("Почта", "https://mail.example"),
                                                          Entry("Новости", "https://news.example"),
                                                          Entry("Диск", "/")}));
    EXPECT_EQ(ReadFile(), bytes);
    EXPECT_EQ(Form1->SelectedIndex(), -1);
}

TEST_F(MainWindowTest, OnlyTheMainWindowIsShownAndEveryWindowSitsAtItsPlace) {
    Start();
    struct Expected {
        QWidget* window;
        QRect geometry;
        bool shown;
    };
    const Expected windows[] = {
        {Form1, {408, 196, 401, 377}, true},
        {ui::Form2, {483, 299, 291, 183}, false},
        {ui::Form5, {510, 421, 206, 124}, false},
    };
    for (const auto& [window, geometry, shown] : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->geometry(), geometry);
        EXPECT_EQ(window->isVisible(), shown);
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    }
    EXPECT_EQ(ui::WindowStack::Instance().Active(), Form1);
}

TEST_F(MainWindowTest, NoticesAreCentredOnTheDesktopWhenFirstShownAndKeepTheirPlace) {
    Start();
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
    for (ui::DialogWindow* notice :
         {static_cast<ui::DialogWindow*>(ui::Form3), static_cast<ui::DialogWindow*>(ui::Form4)}) {
        SCOPED_TRACE(notice->objectName().toStdString());
        ui::WindowStack::Instance().Show(notice);
        const QPoint centre = notice->geometry().center();
        EXPECT_LE(std::abs(centre.x() - desktop.center().x()), 1);
        EXPECT_LE(std::abs(centre.y() - desktop.center().y()), 1);
        notice->move(notice->pos() + QPoint(30, 20));
        const QPoint moved = notice->pos();
        notice->HideOverList();
        ui::WindowStack::Instance().Show(notice);
        EXPECT_EQ(notice->pos(), moved);
        notice->HideOverList();
    }
}

TEST_F(MainWindowTest, AFileThatCannotBeCreatedIsReportedAndStartUpGoesOn) {
    std::filesystem::create_directory("list.link");
    Start();
    ASSERT_EQ(errors.size(), 2u);  // the creation, then the first load
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot create file \"")))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[1].text.startsWith(QStringLiteral("Cannot open file \"")))
        << errors[1].text.toStdString();
    EXPECT_TRUE(errors[0].text.endsWith(QLatin1Char('.')));
    EXPECT_EQ(errors[0].caption, QStringLiteral("ui_tests"));
    ASSERT_NE(ui::Form5, nullptr);
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(MainWindowTest, TheShapeLeavesTheListHoleSeeThroughUntilTheListSlidesIntoIt) {
    Start();
    const QPoint inHole(300, 180);   // in the middle of the list's place
    const QPoint onPanel(100, 300);  // the skin left of the list
    EXPECT_TRUE(Form1->mask().contains(onPanel));
    EXPECT_FALSE(Form1->mask().contains(inHole));
    OpenList();
    EXPECT_TRUE(Form1->mask().contains(inHole));
    // The list's own rounded corner stays out of the shape.
    const QPoint listCorner = Form1->menu->geometry().topLeft();
    EXPECT_FALSE(Form1->menu->mask().contains(QPoint(0, 0)));
    EXPECT_EQ(Form1->mask().contains(listCorner),
              Form1->mask().contains(listCorner - QPoint(1, 1)));
}

TEST_F(MainWindowTest, DraggingTheSkinKeepsTheGrabbedPointUnderTheCursor) {
    Start();
    const QPoint start = Form1->pos();
    QCursor::setPos(start + QPoint(60, 300));
    QTest::mousePress(Form1->Image1, Qt::LeftButton, {}, QPoint(60, 300));
    EXPECT_TRUE(Form1->Timer2->isActive());
    EXPECT_EQ(QPoint(Form1->DragOffsetX, Form1->DragOffsetY), QPoint(60, 300));

    // Far off the screen is allowed.
    for (const QPoint cursor : {QPoint(900, 700), QPoint(-500, -400)}) {
        QCursor::setPos(cursor);
        Form1->Timer2Timer();
        EXPECT_EQ(Form1->pos(), cursor - QPoint(60, 300));
    }
    QTest::mouseRelease(Form1->Image1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Form1->Timer2->isActive());
}

TEST_F(MainWindowTest, TheCloseEndsTheProgramOnALeftReleaseAnywhereEvenWithDialogsOpen) {
    Start();
    ui::WindowStack::Instance().Show(ui::Form2);
    QTest::mousePress(Form1->Image2, Qt::LeftButton);
    EXPECT_FALSE(Form1->Image2->IsShown());
    EXPECT_TRUE(Form1->Image2->isVisible());  // still there to receive the release
    QTest::mouseRelease(Form1->Image2, Qt::LeftButton, {}, QPoint(-200, 150));
    EXPECT_TRUE(Form1->Image2->IsShown());
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(MainWindowTest, PicturesPressedWithAnotherButtonComeBackWithoutActing) {
    Start();
    struct Case {
        ui::Picture* picture;
        Qt::MouseButton button;
    };
    for (const auto& [picture, button] :
         {Case{Form1->Image2, Qt::RightButton}, Case{Form1->Image3, Qt::MiddleButton},
          Case{Form1->Image4, Qt::RightButton}}) {
        SCOPED_TRACE(picture->objectName().toStdString());
        QTest::mousePress(picture, button);
        EXPECT_FALSE(picture->IsShown());
        QTest::mouseRelease(picture, button);
        EXPECT_TRUE(picture->IsShown());
    }
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(ui::Form2->isVisible());
    EXPECT_EQ(shell.connectionQueries, 0);
    EXPECT_EQ(Form1->slide->height(), 0);
}

TEST_F(MainWindowTest, QuickLaunchButtonsOpenTheirFixedTargetsOwnedByTheMainWindow) {
    Start();
    using platform::FixedTarget;
    const std::pair<ui::FlatButton*, FixedTarget> buttons[] = {
        {Form1->SpeedButton1, FixedTarget::WorkingDirectory},
        {Form1->SpeedButton2, FixedTarget::TextEditor},
        {Form1->SpeedButton3, FixedTarget::SystemRoot},
        {Form1->SpeedButton4, FixedTarget::Documents},
        {Form1->SpeedButton7, FixedTarget::WebBrowser},
    };
    for (const auto& [button, target] : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        shell.fixedOpened.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(shell.fixedOpened,
                  (std::vector<platform::RecordingShell::FixedOpened>{{Form1->Owner(), target}}));
    }
    EXPECT_NE(Form1->Owner(), 0u);
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(MainWindowTest, DoubleClickingALaunchButtonOpensItsTargetTwice) {
    Start();
    DoubleClick(Form1->SpeedButton1, Form1->SpeedButton1->rect().center());
    EXPECT_EQ(shell.fixedOpened.size(), 2u);
}

TEST_F(MainWindowTest, TheIndicatorOpensTheStripWithAFreshAnswerAndClosesItOnTheNextRelease) {
    Start();
    const std::pair<bool, QString> answers[] = {{true, QStringLiteral("Соединение.")},
                                                {false, QStringLiteral("Нет соединения.")}};
    for (const auto& [connected, text] : answers) {
        SCOPED_TRACE(text.toStdString());
        shell.connected = connected;
        const int queries = shell.connectionQueries;

        QTest::mousePress(Form1->Image4, Qt::LeftButton);
        EXPECT_FALSE(Form1->Image4->IsShown());
        QTest::mouseRelease(Form1->Image4, Qt::LeftButton);
        EXPECT_TRUE(Form1->Image4->IsShown());
        EXPECT_EQ(Form1->slide->height(), 17);
        EXPECT_TRUE(Form1->Label2->isVisible());
        EXPECT_EQ(Form1->Label2->text(), text);
        // The label grows with its text instead of cutting it off.
        EXPECT_GE(Form1->Label2->width(), Form1->Label2->sizeHint().width());

        shell.connected = !connected;
        QTest::mouseClick(Form1->Image4, Qt::LeftButton);
        EXPECT_EQ(Form1->slide->height(), 0);
        EXPECT_FALSE(Form1->Label2->isVisible());
        EXPECT_EQ(shell.connectionQueries, queries + 2);
    }
}

}  // namespace
}  // namespace trevalo::test
