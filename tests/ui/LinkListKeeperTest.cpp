// The link list and its file, through the main window: read at start after the first paint, read
// again when activation comes back from another of the program's windows, saved at each change.
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "LinkPanelFixture.h"
#include "ui/common/FlatButton.h"
#include "ui/common/PictureButton.h"
#include "ui/common/Skin.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/LinkListView.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

using LinkListKeeperTest = LinkPanelTest;

// ---- Reading.

TEST_F(LinkListKeeperTest, HidingADialogOverTheMainWindowReloadsTheListAndLeavesItOpen) {
    Start();
    ui::WindowStack::Instance().Show(confirmation);
    AddToFileOnly(Entry("Новая", "https://new.example"));
    windows->HideOverList(*confirmation);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().ListWidth(), 200);
    EXPECT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
}

// The collapsed list shows nothing at start: the window is painted first, the file read at once
// after that paint.
TEST_F(LinkListKeeperTest, AtStartTheWindowIsPaintedBeforeTheListIsRead) {
    StartShowing();
    EXPECT_TRUE(Panel().Entries().empty());
    std::vector<std::string> order;
    struct PaintRecorder final : QObject {
        std::vector<std::string>* order;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) order->push_back("paint");
            return false;
        }
    } recorder;
    recorder.order = &order;
    mainWindow->installEventFilter(&recorder);
    QObject::connect(Panel().List()->model(), &QAbstractItemModel::modelReset, &recorder,
                     [&order] { order.push_back("read"); });
    ASSERT_TRUE(WaitFor(
        [&order] { return std::find(order.begin(), order.end(), "read") != order.end(); }, 5000));
    // No event announces a second read that should not come: a short run of the loop gives one
    // the chance to show.
    QTest::qWait(50);
    mainWindow->removeEventFilter(&recorder);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "paint");
    EXPECT_EQ(std::count(order.begin(), order.end(), "read"), 1);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().ListWidth(), 0);
    EXPECT_EQ(Panel().SelectedIndex(), -1);
}

// Input that comes before that paint is handled after the list has been read, in its order.
TEST_F(LinkListKeeperTest, InputBeforeTheFirstPaintWaitsForTheList) {
    StartShowing();
    ASSERT_TRUE(Panel().Entries().empty()) << "read before the first paint";
    KeyDown(Panel().List(), 0x0411, QStringLiteral("б"));
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().SelectedIndex(), 3);  // the type-ahead found "Банк" in the list just read
    KeyUp(Panel().List(), 0x0411, QStringLiteral("б"));
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    entries.pop_back();
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_TRUE(errors.empty());
}

// The file is read again only when it may hold something other than the list: the lines then
// point into a new buffer. Either way the views start over, nothing selected.
TEST_F(LinkListKeeperTest, AnActivationReadsTheFileAgainOnlyWhenItMayDifferFromTheList) {
    Start();
    OpenList();
    SelectRow(1);
    // The loaded list is packed once after it was shown; only a new read moves it after that.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Panel().Entries().Packed(); }));
    const char* storage = Panel().Entries()[0].Head().data();
    ui::WindowStack::Instance().Show(confirmation);
    windows->HideOverList(*confirmation);
    EXPECT_EQ(Panel().Entries()[0].Head().data(), storage) << "an unchanged file was read again";
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().SelectedIndex(), -1);
    EXPECT_EQ(Panel().ListWidth(), 200);

    // Another program wrote as many bytes as before, at once after the program's own read.
    std::string sameSize = ReadFile();
    sameSize[0] = sameSize[0] == 'x' ? 'y' : 'x';
    WriteFile(sameSize);
    ui::WindowStack::Instance().Show(confirmation);
    windows->HideOverList(*confirmation);
    EXPECT_EQ(Panel().Entries()[0], sameSize.substr(0, entries[0].size()));
}

TEST_F(LinkListKeeperTest, HidingANoticeOverTheEditorActivatesTheEditorAndDoesNotReload) {
    Start();
    ui::WindowStack::Instance().Show(editor);
    ui::WindowStack::Instance().Show(fillInNotice);
    const auto shown = Panel().Entries();
    AddToFileOnly(Entry("Новая", "https://new.example"));
    windows->HideOverList(*fillInNotice);
    EXPECT_EQ(ui::WindowStack::Instance().Active(), editor);
    EXPECT_EQ(Panel().Entries(), shown);
    EXPECT_EQ(Panel().ListWidth(), 200);
}

TEST_F(LinkListKeeperTest, AClickBackIntoTheMainWindowWhileADialogIsOpenReloadsTheList) {
    Start();
    OpenList();
    ui::WindowStack::Instance().Show(editor);
    AddToFileOnly(Entry("Новая", "https://new.example"));
    ClickIntoMainWindow();
    EXPECT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().ListWidth(), 0);
    // A click into the already active window changes nothing: no reload, no collapse.
    OpenList();
    const auto shown = Panel().Entries();
    const int width = Panel().ListWidth();
    AddToFileOnly(Entry("Ещё одна", "https://more.example"));
    ClickIntoMainWindow();
    EXPECT_EQ(Panel().Entries(), shown);
    EXPECT_EQ(Panel().ListWidth(), width);
}

TEST_F(LinkListKeeperTest, WindowSystemActivationReloadsOnlyWhenItComesFromAnotherOwnWindow) {
    Start();
    auto waitForFocus = [](QWidget* window) {
        return WaitFor(
            [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000);
    };
    ASSERT_TRUE(waitForFocus(mainWindow));

    // Another application's window takes the focus, then the main window gets it back.
    QWidget elsewhere;
    elsewhere.setGeometry(0, 0, 50, 50);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(waitForFocus(&elsewhere));
    const auto shown = Panel().Entries();
    AddToFileOnly(Entry("Новая", "https://new.example"));
    mainWindow->activateWindow();
    ASSERT_TRUE(waitForFocus(mainWindow));
    EXPECT_EQ(Panel().Entries(), shown);

    // From the editor (keyboard switching, not through the program's own hide).
    ui::WindowStack::Instance().Show(editor);
    ASSERT_TRUE(waitForFocus(editor));
    mainWindow->activateWindow();
    ASSERT_TRUE(waitForFocus(mainWindow));
    EXPECT_EQ(Panel().Entries(), entries);
}

// Each activation clips the list to its client rectangle's size with rounded corners (see
// ListSlideTest); back from a dialog the list is open with straight right corners.
TEST_F(LinkListKeeperTest, TheListHasASunkenEdgeAndEachActivationClipsItToItsRoundedClientArea) {
    Start();
    ui::LinkListView* menu = Panel().List();
    // Built at the designed width 205, before the first collapse.
    EXPECT_EQ(menu->mask(), ui::RoundedRegion(QSize(201, 267), 11));
    OpenList();
    EXPECT_EQ(menu->contentsRect(), QRect(2, 2, 196, 267));
    EXPECT_EQ(menu->mask(), ui::RoundedRegion(QSize(201, 267), 11));

    // Two rings, each darker above and left than at the right, neither in the list's colour.
    const QImage image = menu->grab().toImage();
    const QRgb background = QColor(86, 111, 175).rgb();
    for (const int ring : {0, 1}) {
        SCOPED_TRACE(ring);
        const QRgb top = image.pixel(100, ring);
        const QRgb left = image.pixel(ring, 100);
        const QRgb right = image.pixel(199 - ring, 100);
        EXPECT_LT(qGray(top), qGray(right));
        EXPECT_LT(qGray(left), qGray(right));
        for (const QRgb edge : {top, left, right}) EXPECT_NE(edge, background);
    }
    EXPECT_EQ(image.pixel(100, 2), background);

    ui::WindowStack::Instance().Show(confirmation);
    windows->HideOverList(*confirmation);
    EXPECT_EQ(menu->mask(), ui::RoundedRegion(QSize(211, 267), 11));
    // The right edge shows whole, from top to bottom.
    for (const int y : {0, 1, 133, 266}) EXPECT_TRUE(menu->mask().contains(QPoint(199, y))) << y;

    // An activation with the list collapsed has no client width to clip to; the clip then grows
    // with the list as it opens, instead of hiding it.
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    Slide();
    ui::WindowStack::Instance().Show(editor);
    ClickIntoMainWindow();
    ASSERT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
    OpenList();
    EXPECT_EQ(menu->mask(), ui::RoundedRegion(QSize(200, 267), 11));
}

TEST_F(LinkListKeeperTest, AFailedReloadIsReportedAndKeepsTheShownList) {
    Start();
    std::filesystem::remove("list.link");
    std::filesystem::create_directory("list.link");
    ui::WindowStack::Instance().Show(notFoundNotice);
    QTest::mouseClick(NotFound().OkButton(), Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot open file")))
        << errors[0].text.toStdString();
    EXPECT_EQ(Panel().Entries(), entries);
    // The reload stopped there; the notice's own handler went on and opened the list.
    EXPECT_EQ(Panel().ListWidth(), 200);
}

// ---- Saving.

TEST_F(LinkListKeeperTest, DeleteRemovesTheSelectedEntryAtOnceAndSavesTheFile) {
    Start();
    OpenList();
    SelectRow(1);
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    entries.erase(entries.begin() + 1);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), Saved());
    EXPECT_EQ(Panel().SelectedIndex(), -1);
    EXPECT_FALSE(confirmation->isVisible());
}

TEST_F(LinkListKeeperTest, DeleteWithNothingSelectedDeletesNothingButStillSaves) {
    // LF line ends: the save shows as the CR LF rewrite.
    std::string lfOnly;
    for (const auto& entry : entries) lfOnly += entry + "\n";
    WriteFile(lfOnly);
    Start();
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), Saved());
}

TEST_F(LinkListKeeperTest, AFailedSaveIsReportedAndTheListKeepsTheChange) {
    Start();
    OpenList();
    SelectRow(0);
    std::filesystem::remove("list.link");
    std::filesystem::create_directory("list.link");
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot create file")))
        << errors[0].text.toStdString();
    EXPECT_EQ(Panel().Entries().size(), entries.size() - 1);
}

// The editor's update replaces the entry last edited or launched; the panel's changes keep the
// selection and save.
TEST_F(LinkListKeeperTest, TheDialogsChangesKeepTheSelectionSaveAndIgnoreAnEntryThatIsGone) {
    Start();
    OpenList();
    SelectRow(1);
    QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
    QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    ASSERT_EQ(Panel().SelectedIndex(), 1);
    mainWindow->Panel().ReplaceEditedEntry(Cp("Новости дня"), "https://news.example/today");
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    entries[1] = Entry("Новости дня", "https://news.example/today");
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), Saved());

    mainWindow->Panel().AddEntry(Cp("Новая"), "https://new.example");
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    entries.push_back(Entry("Новая", "https://new.example"));
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), Saved());

    // An update of an entry no longer in the list changes nothing and saves nothing: the last
    // entry, edited and then deleted.
    SelectRow(4);
    QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
    QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    entries.pop_back();
    ASSERT_EQ(Panel().Entries(), entries);
    const std::string saved = Saved();
    WriteFile("outside");
    mainWindow->Panel().ReplaceEditedEntry("x", "y");
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), "outside");
    WriteFile(saved);

    for (const int outside : {-1, 4, 100}) {
        mainWindow->Panel().Select(2);
        mainWindow->Panel().Select(outside);
        EXPECT_EQ(Panel().SelectedIndex(), -1) << outside;
    }
    mainWindow->Panel().DeleteSelected();
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace trevalo::test
