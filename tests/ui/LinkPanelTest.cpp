// The link panel: sliding, reloading on activation, launching, the list's keys, the editor's
// openers, the search field and the type-ahead.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "UiFixture.h"
#include "store/Entry.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/Skin.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/FillInNotice.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/NotFoundNotice.h"
#include "ui/main/LinkListView.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

class LinkPanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        entries = {Entry("Почта", "https://mail.example/входящие"),
                   Entry("Новости", "https://news.example"),
                   Entry("Погода", "/home/user/погода.txt"), Entry("Банк", "https://bank.example")};
        WriteList(entries);
    }

    // Widths after each tick until the timer stops.
    std::vector<int> Slide() {
        std::vector<int> widths;
        for (int tick = 0; tick < 300 && Panel().Sliding(); ++tick) {
            Panel().SlideTick();
            widths.push_back(Panel().ListWidth());
        }
        return widths;
    }

    static std::vector<int> Range(int from, int to, int step) {
        std::vector<int> values;
        for (int value = from; step > 0 ? value <= to : value >= to; value += step)
            values.push_back(value);
        return values;
    }

    // Changes the file behind the program's back, so a reload shows.
    void AddToFileOnly(const std::string& entry) {
        entries.push_back(entry);
        WriteList(entries);
    }

    std::vector<std::string> entries;
};

// ---- Sliding.

TEST_F(LinkPanelTest, TheOpenPictureSlidesTheListOpenInTwoPixelStepsAndEnablesTheSearch) {
    Start();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    EXPECT_TRUE(Panel().SearchField()->isEnabled());
    EXPECT_TRUE(Panel().CloseListPicture()->isVisible());
    EXPECT_EQ(Panel().MenuOpening(), 1);
    EXPECT_EQ(Slide(), Range(2, 200, 2));
    EXPECT_FALSE(Panel().Sliding());

    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    EXPECT_FALSE(Panel().SearchField()->isEnabled());
    EXPECT_TRUE(Panel().CloseListPicture()->isHidden());
    EXPECT_EQ(Slide(), Range(198, 0, -2));
}

TEST_F(LinkPanelTest, TheOtherPictureReversesASlideFromWhereItIs) {
    Start();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    for (int tick = 0; tick < 30; ++tick) Panel().SlideTick();
    ASSERT_EQ(Panel().ListWidth(), 60);
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    EXPECT_EQ(Slide(), Range(58, 0, -2));
}

// Through the window, as the pointer delivers it: the second press lands on the other picture,
// which the first click has put on top.
TEST_F(LinkPanelTest, ADoubleClickOnTheOpenOrCloseListPictureIsOneClick) {
    Start();
    QWindow* window = mainWindow->windowHandle();
    const QPoint pill = Panel().OpenListPicture()->geometry().center();
    QTest::mouseDClick(window, Qt::LeftButton, {}, pill);
    EXPECT_TRUE(Panel().CloseListPicture()->isVisible());
    EXPECT_EQ(Panel().MenuOpening(), 1);
    EXPECT_TRUE(Panel().SearchField()->isEnabled());
    Slide();
    EXPECT_EQ(Panel().ListWidth(), 200);

    QTest::mouseDClick(window, Qt::LeftButton, {}, pill);
    EXPECT_TRUE(Panel().CloseListPicture()->isHidden());
    EXPECT_EQ(Panel().MenuOpening(), 0);
    EXPECT_FALSE(Panel().SearchField()->isEnabled());
    Slide();
    EXPECT_EQ(Panel().ListWidth(), 0);
}

TEST_F(LinkPanelTest, OpeningAnOpenListStopsOnTheFirstTick) {
    Start();
    OpenList();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    EXPECT_EQ(Slide(), std::vector<int>{200});
}

TEST_F(LinkPanelTest, TheSlideRunsOnItsOwnTimer) {
    Start();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Panel().Sliding(); }, 5000));
    EXPECT_EQ(Panel().ListWidth(), 200);
}

// ---- Activation.

TEST_F(LinkPanelTest, HidingADialogOverTheMainWindowReloadsTheListAndLeavesItOpen) {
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
TEST_F(LinkPanelTest, AtStartTheWindowIsPaintedBeforeTheListIsRead) {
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
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel().LoadPending(); }, 5000));
    mainWindow->removeEventFilter(&recorder);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "paint");
    EXPECT_EQ(std::count(order.begin(), order.end(), "read"), 1);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().ListWidth(), 0);
    EXPECT_EQ(Panel().SelectedIndex(), -1);
}

// Input that comes before that paint is handled after the list has been read, in its order.
TEST_F(LinkPanelTest, InputBeforeTheFirstPaintWaitsForTheList) {
    StartShowing();
    ASSERT_TRUE(Panel().LoadPending());
    KeyDown(Panel().List(), 0x0411, QStringLiteral("б"));
    EXPECT_FALSE(Panel().LoadPending());
    EXPECT_EQ(Panel().SelectedIndex(), 3);  // the type-ahead found "Банк" in the list just read
    KeyUp(Panel().List(), 0x0411, QStringLiteral("б"));
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    entries.pop_back();
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_TRUE(errors.empty());
}

// The file is read again only when it may hold something other than the list: the lines then
// point into a new buffer. Either way the views start over, collapsed and nothing selected.
TEST_F(LinkPanelTest, AnActivationReadsTheFileAgainOnlyWhenItMayDifferFromTheList) {
    Start();
    OpenList();
    SelectRow(1);
    const char* storage = Panel().Entries()[0].data();
    ui::WindowStack::Instance().Show(confirmation);
    windows->HideOverList(*confirmation);
    EXPECT_EQ(Panel().Entries()[0].data(), storage) << "an unchanged file was read again";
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

TEST_F(LinkPanelTest, HidingANoticeOverTheEditorActivatesTheEditorAndDoesNotReload) {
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

TEST_F(LinkPanelTest, AClickBackIntoTheMainWindowWhileADialogIsOpenReloadsTheList) {
    Start();
    OpenList();
    ui::WindowStack::Instance().Show(editor);
    AddToFileOnly(Entry("Новая", "https://new.example"));
    QTest::mouseClick(Main().Skin(), Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().ListWidth(), 0);
    // A click into the already active window changes nothing: no reload, no collapse.
    OpenList();
    const auto shown = Panel().Entries();
    const int width = Panel().ListWidth();
    AddToFileOnly(Entry("Ещё одна", "https://more.example"));
    QTest::mouseClick(Main().Skin(), Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_EQ(Panel().Entries(), shown);
    EXPECT_EQ(Panel().ListWidth(), width);
}

TEST_F(LinkPanelTest, WindowSystemActivationReloadsOnlyWhenItComesFromAnotherOwnWindow) {
    Start();
    auto waitForFocus = [](QWidget* window) {
        return QTest::qWaitFor(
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

// The list has a sunken 2-pixel edge. Each activation clips it to its client rectangle's size
// with rounded corners, laid from the control's top left corner: the top and left edges show, the
// bottom edge is cut off, and the clip's width is the client width at the activation.
TEST_F(LinkPanelTest, TheListHasASunkenEdgeAndEachActivationClipsItToItsRoundedClientArea) {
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

    // Hidden over the main window, a dialog has set the width to 222 first.
    ui::WindowStack::Instance().Show(confirmation);
    windows->HideOverList(*confirmation);
    EXPECT_EQ(menu->mask(), ui::RoundedRegion(QSize(218, 267), 11));

    // An activation with the list collapsed has no client width to clip to; the clip then grows
    // with the list as it opens, instead of hiding it.
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    Slide();
    ui::WindowStack::Instance().Show(editor);
    QTest::mouseClick(Main().Skin(), Qt::LeftButton, {}, QPoint(100, 300));
    ASSERT_EQ(ui::WindowStack::Instance().Active(), mainWindow);
    OpenList();
    EXPECT_EQ(menu->mask(), ui::RoundedRegion(QSize(200, 267), 11));
}

TEST_F(LinkPanelTest, AFailedReloadIsReportedAndKeepsTheShownList) {
    Start();
    std::filesystem::remove("list.link");
    std::filesystem::create_directory("list.link");
    ui::WindowStack::Instance().Show(notFoundNotice);
    QTest::mouseClick(NotFound().OkButton(), Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot open file")))
        << errors[0].text.toStdString();
    EXPECT_EQ(Panel().Entries(), entries);
    // The activation handler stopped there; the notice's own handler went on and opened the list.
    EXPECT_EQ(Panel().ListWidth(), 200);
}

// ---- Launching.

TEST_F(LinkPanelTest, DoubleClickAndEnterLaunchTheSelectedTargetAsStored) {
    Start();
    OpenList();
    struct Case {
        const char* how;
        int row;
        std::function<void()> launch;
    };
    const Case cases[] = {
        {"double click", 2, [this] { DoubleClickRow(2); }},
        {"Enter", 0,
         [this] {
             SelectRow(0);
             KeyDown(Panel().List(), Qt::Key_Return, QStringLiteral("\r"));
             EXPECT_TRUE(shell.opened.empty()) << "launched on the key-down";
             KeyUp(Panel().List(), Qt::Key_Return, QStringLiteral("\r"));
         }},
        {"keypad Enter", 1,
         [this] {
             SelectRow(1);
             KeyDown(Panel().List(), Qt::Key_Enter);
             KeyUp(Panel().List(), Qt::Key_Enter);
         }},
    };
    for (const auto& [how, row, launch] : cases) {
        SCOPED_TRACE(how);
        shell.opened.clear();
        launch();
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[static_cast<std::size_t>(row)]));
        EXPECT_EQ(shell.opened[0].owner, Main().Owner());
        EXPECT_EQ(Panel().EditIndex(), row);
    }
}

// Below the last row the double click still belongs to the list: it opens what is selected.
TEST_F(LinkPanelTest, ADoubleClickBelowTheLastRowOpensTheSelectedLinkOrNothing) {
    Start();
    OpenList();
    ui::LinkListView* list = Panel().List();
    const QPoint below(50, list->visualRect(list->model()->index(3, 0)).bottom() + 40);
    DoubleClick(list->viewport(), below);
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(errors.empty());

    SelectRow(1);
    DoubleClick(list->viewport(), below);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[1]));
    EXPECT_EQ(Panel().SelectedIndex(), 1);
}

// A held key repeats its press; only its final release acts.
TEST_F(LinkPanelTest, AHeldKeyActsOnceOnItsFinalRelease) {
    Start();
    OpenList();
    QSignalSpy adds(&mainWindow->Panel(), &ui::LinkPanel::AddRequested);
    auto hold = [this](int key, const QString& text) {
        ui::LinkListView* list = Panel().List();
        KeyDown(list, key, text);
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
            QCoreApplication::sendEvent(list, &release);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
            QCoreApplication::sendEvent(list, &press);
        }
        KeyUp(list, key, text);
    };
    SelectRow(0);
    hold(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(shell.opened.size(), 1u);
    SelectRow(0);
    hold(Qt::Key_Delete, {});
    EXPECT_EQ(Panel().Entries().size(), entries.size() - 1);
    hold(Qt::Key_Insert, {});
    EXPECT_EQ(adds.count(), 1);
}

TEST_F(LinkPanelTest, ADoubleClickSetsTheWidthAtOnceAndLeavesAClosingSlideRunning) {
    Start();
    OpenList();
    SelectRow(3);
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    for (int tick = 0; tick < 10; ++tick) Panel().SlideTick();
    DoubleClickRow(3);
    EXPECT_EQ(Panel().ListWidth(), 200);
    EXPECT_TRUE(Panel().Sliding());
    EXPECT_EQ(Slide(), Range(198, 0, -2));
}

TEST_F(LinkPanelTest, WithNothingSelectedTheLaunchesAndTheEditButtonDoNothing) {
    Start();
    OpenList();
    Editor().NameField()->setText(QStringLiteral("как было"));
    ASSERT_EQ(Panel().SelectedIndex(), -1);

    Panel().ListDoubleClicked();
    KeyDown(Panel().List(), Qt::Key_Return);
    KeyUp(Panel().List(), Qt::Key_Return);
    QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);

    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Editor().NameField()->text(), QStringLiteral("как было"));
}

TEST_F(LinkPanelTest, AnEnterReleaseThatNoEnterPressInTheListPreparedLaunchesNothing) {
    Start();
    OpenList();
    SelectRow(1);
    // Enter held while the focus came into the list: only the release arrives.
    KeyUp(Panel().List(), Qt::Key_Return);
    EXPECT_TRUE(shell.opened.empty());

    // One press launches once; a second bare release does not launch again.
    KeyDown(Panel().List(), Qt::Key_Return);
    KeyUp(Panel().List(), Qt::Key_Return);
    KeyUp(Panel().List(), Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 1u);

    // A press whose release went elsewhere (the focus left the list meanwhile).
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    Panel().List()->setFocus();
    KeyDown(Panel().List(), Qt::Key_Return);
    Panel().SearchField()->setFocus();
    Panel().List()->setFocus();
    KeyUp(Panel().List(), Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 1u);
}

// ---- Delete and Insert.

TEST_F(LinkPanelTest, DeleteRemovesTheSelectedEntryAtOnceAndSavesTheFile) {
    Start();
    OpenList();
    SelectRow(1);
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    entries.erase(entries.begin() + 1);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n");
    EXPECT_EQ(Panel().SelectedIndex(), -1);
    EXPECT_FALSE(confirmation->isVisible());
}

TEST_F(LinkPanelTest, DeleteWithNothingSelectedDeletesNothingButStillSaves) {
    // LF line ends: the save shows as the CR LF rewrite.
    std::string lfOnly;
    for (const auto& entry : entries) lfOnly += entry + "\n";
    WriteFile(lfOnly);
    Start();
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n" +
                              entries[3] + "\r\n");
}

TEST_F(LinkPanelTest, AFailedSaveIsReportedAndTheListKeepsTheChange) {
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

// Keys are told apart by their code alone: Shift, Ctrl or Alt held change nothing.
TEST_F(LinkPanelTest, EnterInsertAndDeleteActTheSameWithModifiersHeld) {
    entries.push_back(Entry("Ещё", "https://more.example"));
    WriteList(entries);
    Start();
    OpenList();
    ui::LinkListView* list = Panel().List();
    const Qt::KeyboardModifiers combinations[] = {
        Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier};
    for (const Qt::KeyboardModifiers held : combinations) {
        SCOPED_TRACE(held.toInt());
        SelectRow(1);
        shell.opened.clear();
        KeyDown(list, Qt::Key_Return, QStringLiteral("\r"), held);
        KeyUp(list, Qt::Key_Return, QStringLiteral("\r"), held);
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[1]));

        KeyDown(list, Qt::Key_Insert, {}, held);
        KeyUp(list, Qt::Key_Insert, {}, held);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Добавить ссылку"));
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);

        SelectRow(1);
        KeyDown(list, Qt::Key_Delete, {}, held);
        KeyUp(list, Qt::Key_Delete, {}, held);
        entries.erase(entries.begin() + 1);
        EXPECT_EQ(Panel().Entries(), entries);
        std::string saved;
        for (const auto& entry : entries) saved += entry + "\r\n";
        EXPECT_EQ(ReadFile(), saved);
    }
}

TEST_F(LinkPanelTest, InsertAndTheAddPictureOpenTheEditorEmptyInAddMode) {
    Start();
    OpenList();
    const std::function<void()> openers[] = {
        [this] {
            SelectRow(2);
            KeyDown(Panel().List(), Qt::Key_Insert);
            KeyUp(Panel().List(), Qt::Key_Insert);
            EXPECT_EQ(Panel().RestoreIndex(), 2);
        },
        [this] {
            Panel().SetRestoreIndex(3);
            QTest::mousePress(Panel().AddLinkPicture(), Qt::LeftButton);
            EXPECT_FALSE(Panel().AddLinkPicture()->IsShown());
            QTest::mouseRelease(Panel().AddLinkPicture(), Qt::LeftButton);
            EXPECT_TRUE(Panel().AddLinkPicture()->IsShown());
            EXPECT_EQ(Panel().RestoreIndex(), 3);
        },
    };
    for (const auto& open : openers) {
        ui::WindowStack::Instance().Hide(editor);
        Editor().SetMode(ui::LinkEditor::Mode::Update);
        Editor().NameField()->setText(QStringLiteral("старое имя"));
        Editor().AddressField()->setText(QStringLiteral("old://url"));
        open();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(ui::WindowStack::Instance().Active(), editor);
        EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Добавить ссылку"));
        EXPECT_TRUE(Editor().NameField()->text().isEmpty());
        EXPECT_TRUE(Editor().AddressField()->text().isEmpty());
    }
}

// ---- The edit and delete buttons.

TEST_F(LinkPanelTest, TheEditButtonFillsTheEditorWithTheEntryInPlaceOfOldText) {
    const std::string thirty = Cp("Очень длинное имя ссылки 30 з.");
    ASSERT_EQ(thirty.size(), 30u);
    entries.push_back(thirty + std::string(70, ' ') + "|" + Cp("https://длинный.example"));
    WriteList(entries);
    Start();
    OpenList();
    struct Case {
        int row;
        QString name;  // EditableName keeps one trailing space
        QString url;
    };
    const Case cases[] = {
        {1, QStringLiteral("Новости "), QStringLiteral("https://news.example")},
        {2, QStringLiteral("Погода "), QStringLiteral("/home/user/погода.txt")},
        // Longer than the name field's typing limit: still set whole.
        {4, QStringLiteral("Очень длинное имя ссылки 30 з. "),
         QStringLiteral("https://длинный.example")},
    };
    for (const auto& [row, name, url] : cases) {
        SCOPED_TRACE(row);
        Editor().NameField()->setText(QStringLiteral("мусор"));
        Editor().AddressField()->setText(QStringLiteral("junk"));
        SelectRow(row);
        QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Editor().NameField()->text(), name);
        EXPECT_EQ(Editor().AddressField()->text(), url);
        EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Обновить ссылку"));
        EXPECT_EQ(Panel().EditIndex(), row);
        EXPECT_EQ(Panel().RestoreIndex(), row);
        // Clicking into the main window now would collapse and reload the list: close first.
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
    }
}

TEST_F(LinkPanelTest, TheDeleteButtonAsksForConfirmationAndRemembersTheSelection) {
    Start();
    OpenList();
    SelectRow(2);
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    EXPECT_TRUE(confirmation->isVisible());
    EXPECT_EQ(Panel().RestoreIndex(), 2);
    EXPECT_EQ(Panel().Entries(), entries);
}

// ---- What the dialogs do with the list.

TEST_F(LinkPanelTest, TheDialogsChangesKeepTheSelectionSaveAndIgnoreAnEntryThatIsGone) {
    Start();
    OpenList();
    SelectRow(1);
    Panel().SetEditIndex(1);
    mainWindow->Panel().ReplaceEditedEntry(Cp("Новости дня"), "https://news.example/today");
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    entries[1] = Entry("Новости дня", "https://news.example/today");
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(ReadFile(), entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n" +
                              entries[3] + "\r\n");

    mainWindow->Panel().AddEntry(Cp("Новая"), "https://new.example");
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    entries.push_back(Entry("Новая", "https://new.example"));
    EXPECT_EQ(Panel().Entries(), entries);
    const std::string saved = entries[0] + "\r\n" + entries[1] + "\r\n" + entries[2] + "\r\n" +
                              entries[3] + "\r\n" + entries[4] + "\r\n";
    EXPECT_EQ(ReadFile(), saved);

    // An update of an index no longer in the list changes nothing and saves nothing.
    WriteFile("outside");
    for (const int outside : {-1, 5, 100}) {
        Panel().SetEditIndex(outside);
        mainWindow->Panel().ReplaceEditedEntry("x", "y");
        EXPECT_EQ(Panel().Entries(), entries) << outside;
        EXPECT_EQ(ReadFile(), "outside") << outside;
    }
    WriteFile(saved);

    for (const int outside : {-1, 5, 100}) {
        mainWindow->Panel().Select(2);
        mainWindow->Panel().Select(outside);
        EXPECT_EQ(Panel().SelectedIndex(), -1) << outside;
    }
    mainWindow->Panel().DeleteSelected();
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_TRUE(errors.empty());
}

// ---- Search field and type-ahead.

TEST_F(LinkPanelTest, TypingIntoTheSearchFieldMovesTheSelection) {
    Start();
    OpenList();
    Panel().SearchField()->setFocus();
    struct Step {
        const char* typed;
        int selected;
    };
    // "По" is in "Почта"; "г" is not, so the third letter moves on to "Погода"; "Б" starts over.
    for (const auto& [typed, selected] : {Step{"П", 0}, Step{"о", 0}, Step{"г", 2}, Step{"а", 2}}) {
        TypeText(Panel().SearchField(), QString::fromUtf8(typed));
        EXPECT_EQ(Panel().SelectedIndex(), selected) << typed;
    }
    Panel().SearchField()->clear();
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    EXPECT_FALSE(notFoundNotice->isVisible());
}

TEST_F(LinkPanelTest, ASearchThatMatchesNothingEmptiesTheFieldAndShowsTheNotice) {
    Start();
    OpenList();
    SelectRow(3);
    TypeText(Panel().SearchField(), QStringLiteral("Щ"));
    EXPECT_TRUE(Panel().SearchField()->text().isEmpty());
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    EXPECT_TRUE(notFoundNotice->isVisible());
    EXPECT_EQ(ui::WindowStack::Instance().Active(), notFoundNotice);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkPanelTest, ASearchInAnEmptyListShowsTheNoticeAndNoError) {
    WriteList({});
    Start();
    OpenList();
    TypeText(Panel().SearchField(), QStringLiteral("а"));
    EXPECT_TRUE(notFoundNotice->isVisible());
    EXPECT_TRUE(Panel().SearchField()->text().isEmpty());
    QTest::mouseClick(NotFound().OkButton(), Qt::LeftButton);
    EXPECT_EQ(Panel().SelectedIndex(), -1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkPanelTest, TheListsTypeAheadSelectsByPrefixWithoutRegardToCase) {
    entries = {Entry("Почта", "a"), Entry("погода", "b"), Entry("Новости", "c"),
               Entry("Банк", "d")};
    WriteList(entries);
    Start();
    OpenList();
    std::int64_t now = 0;
    Panel().List()->SetTypeAheadClock([&now] { return now; });
    struct Step {
        std::int64_t pause;
        QString key;  // empty: Backspace
        int selected;
    };
    const Step steps[] = {
        {0, QStringLiteral("п"), 0},
        {100, QStringLiteral("О"), 0},
        {499, QStringLiteral("г"), 1},
        {100, QStringLiteral("z"), 1},  // no match: stays
        {100, {}, 1},
        {500, QStringLiteral("н"), 2},  // 500 ms: a new prefix
        {100, {}, 0},
        {100, {}, 0},  // empty prefix: the first entry
        {100, QStringLiteral("б"), 3},
    };
    for (const auto& [pause, key, selected] : steps) {
        now += pause;
        if (key.isEmpty()) {
            KeyDown(Panel().List(), Qt::Key_Backspace, QStringLiteral("\b"));
            KeyUp(Panel().List(), Qt::Key_Backspace, QStringLiteral("\b"));
        } else {
            TypeText(Panel().List(), key);
        }
        EXPECT_EQ(Panel().SelectedIndex(), selected)
            << "after " << key.toStdString() << " at " << now;
    }
}

TEST_F(LinkPanelTest, TheListShowsEveryLineWholeWithoutSidewaysScrolling) {
    Start();
    OpenList();
    ui::LinkListView* menu = Panel().List();
    EXPECT_EQ(menu->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(menu->sizeHintForRow(0), ui::LinkListView::ItemHeight);
    // Selecting and walking the rows never scrolls sideways, however long the lines.
    SelectRow(0);
    KeyDown(menu, Qt::Key_Down);
    KeyDown(menu, Qt::Key_End);
    EXPECT_EQ(menu->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(menu->model()->index(0, 0).data().toString(),
              QString::fromUtf8("Почта") + QString(70, QLatin1Char(' ')) +
                  QString::fromUtf8("|https://mail.example/входящие"));
}

}  // namespace
}  // namespace trevalo::test
