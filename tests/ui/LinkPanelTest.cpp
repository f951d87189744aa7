// The link panel: sliding, reloading on activation, launching, the list's keys, the editor's
// openers, the search field and the type-ahead.
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "UiFixture.h"
#include "store/Entry.h"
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
using ui::Form2;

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
        for (int tick = 0; tick < 300 && Form1->Timer1->isActive(); ++tick) {
            Form1->Timer1Timer();
            widths.push_back(Form1->MenuWidth());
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
    QTest::mouseClick(Form1->Rbutton, Qt::LeftButton);
    EXPECT_TRUE(Form1->Edit->isEnabled());
    EXPECT_TRUE(Form1->LButton->isVisible());
    EXPECT_EQ(Form1->MenuOpening, 1);
    EXPECT_EQ(Slide(), Range(2, 200, 2));
    EXPECT_FALSE(Form1->Timer1->isActive());

    QTest::mouseClick(Form1->LButton, Qt::LeftButton);
    EXPECT_FALSE(Form1->Edit->isEnabled());
    EXPECT_TRUE(Form1->LButton->isHidden());
    EXPECT_EQ(Slide(), Range(198, 0, -2));
}

TEST_F(LinkPanelTest, TheOtherPictureReversesASlideFromWhereItIs) {
    Start();
    QTest::mouseClick(Form1->Rbutton, Qt::LeftButton);
    for (int tick = 0; tick < 30; ++tick) Form1->Timer1Timer();
    ASSERT_EQ(Form1->MenuWidth(), 60);
    QTest::mouseClick(Form1->LButton, Qt::LeftButton);
    EXPECT_EQ(Slide(), Range(58, 0, -2));
}

TEST_F(LinkPanelTest, OpeningAnOpenListStopsOnTheFirstTick) {
    Start();
    OpenList();
    Form1->RbuttonClick();
    EXPECT_EQ(Slide(), std::vector<int>{200});
}

TEST_F(LinkPanelTest, TheSlideRunsOnItsOwnTimer) {
    Start();
    QTest::mouseClick(Form1->Rbutton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->Timer1->isActive(); }, 5000));
    EXPECT_EQ(Form1->MenuWidth(), 200);
}

// ---- Activation.

TEST_F(LinkPanelTest, HidingADialogOverTheMainWindowReloadsTheListAndLeavesItOpen) {
    Start();
    ui::WindowStack::Instance().Show(ui::Form4);
    AddToFileOnly(Entry("Новая", "https://new.example"));
    ui::Form4->HideOverList();
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(Form1->MenuWidth(), 200);
    EXPECT_EQ(ui::WindowStack::Instance().Active(), Form1);
}

TEST_F(LinkPanelTest, HidingANoticeOverTheEditorActivatesTheEditorAndDoesNotReload) {
    Start();
    ui::WindowStack::Instance().Show(Form2);
    ui::WindowStack::Instance().Show(ui::Form3);
    const auto shown = Form1->Entries();
    AddToFileOnly(Entry("Новая", "https://new.example"));
    ui::Form3->HideOverList();
    EXPECT_EQ(ui::WindowStack::Instance().Active(), Form2);
    EXPECT_EQ(Form1->Entries(), shown);
    EXPECT_EQ(Form1->MenuWidth(), 200);
}

TEST_F(LinkPanelTest, AClickBackIntoTheMainWindowWhileADialogIsOpenReloadsTheList) {
    Start();
    OpenList();
    ui::WindowStack::Instance().Show(Form2);
    AddToFileOnly(Entry("Новая", "https://new.example"));
    QTest::mouseClick(Form1->Image1, Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_EQ(ui::WindowStack::Instance().Active(), Form1);
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(Form1->MenuWidth(), 0);
    // A click into the already active window changes nothing.
    AddToFileOnly(Entry("Ещё одна", "https://more.example"));
    QTest::mouseClick(Form1->Image1, Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_NE(Form1->Entries(), entries);
}

TEST_F(LinkPanelTest, WindowSystemActivationReloadsOnlyWhenItComesFromAnotherOwnWindow) {
    Start();
    auto waitForFocus = [](QWidget* window) {
        return QTest::qWaitFor(
            [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 2000);
    };
    ASSERT_TRUE(waitForFocus(Form1));

    // Another application's window takes the focus, then the main window gets it back.
    QWidget elsewhere;
    elsewhere.setGeometry(0, 0, 50, 50);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(waitForFocus(&elsewhere));
    const auto shown = Form1->Entries();
    AddToFileOnly(Entry("Новая", "https://new.example"));
    Form1->activateWindow();
    ASSERT_TRUE(waitForFocus(Form1));
    EXPECT_EQ(Form1->Entries(), shown);

    // From the editor (keyboard switching, not through the program's own hide).
    ui::WindowStack::Instance().Show(Form2);
    ASSERT_TRUE(waitForFocus(Form2));
    Form1->activateWindow();
    ASSERT_TRUE(waitForFocus(Form1));
    EXPECT_EQ(Form1->Entries(), entries);
}

TEST_F(LinkPanelTest, AFailedReloadIsReportedAndKeepsTheShownList) {
    Start();
    std::filesystem::remove("list.link");
    std::filesystem::create_directory("list.link");
    ui::WindowStack::Instance().Show(ui::Form5);
    QTest::mouseClick(ui::Form5->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot open file")))
        << errors[0].text.toStdString();
    EXPECT_EQ(Form1->Entries(), entries);
    // The activation handler stopped there; the notice's own handler went on and opened the list.
    EXPECT_EQ(Form1->MenuWidth(), 200);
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
             KeyDown(Form1->menu, Qt::Key_Return, QStringLiteral("\r"));
             EXPECT_TRUE(shell.opened.empty()) << "launched on the key-down";
             KeyUp(Form1->menu, Qt::Key_Return, QStringLiteral("\r"));
         }},
        {"keypad Enter", 1,
         [this] {
             SelectRow(1);
             KeyDown(Form1->menu, Qt::Key_Enter);
             KeyUp(Form1->menu, Qt::Key_Enter);
         }},
    };
    for (const auto& [how, row, launch] : cases) {
        SCOPED_TRACE(how);
        shell.opened.clear();
        launch();
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[static_cast<std::size_t>(row)]));
        EXPECT_EQ(shell.opened[0].owner, Form1->Owner());
        EXPECT_EQ(Form1->EditIndex, row);
    }
}

TEST_F(LinkPanelTest, ADoubleClickSetsTheWidthAtOnceAndLeavesAClosingSlideRunning) {
    Start();
    OpenList();
    SelectRow(3);
    QTest::mouseClick(Form1->LButton, Qt::LeftButton);
    for (int tick = 0; tick < 10; ++tick) Form1->Timer1Timer();
    DoubleClickRow(3);
    EXPECT_EQ(Form1->MenuWidth(), 200);
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_EQ(Slide(), Range(198, 0, -2));
}

TEST_F(LinkPanelTest, WithNothingSelectedTheLaunchesAndTheEditButtonDoNothing) {
    Start();
    OpenList();
    Form2->name->setText(QStringLiteral("как было"));
    ASSERT_EQ(Form1->SelectedIndex(), -1);

    Form1->menuDblClick();
    KeyDown(Form1->menu, Qt::Key_Return);
    KeyUp(Form1->menu, Qt::Key_Return);
    QTest::mouseClick(Form1->SpeedButton6, Qt::LeftButton);

    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form2->name->text(), QStringLiteral("как было"));
}

TEST_F(LinkPanelTest, AnEnterReleaseThatNoEnterPressInTheListPreparedLaunchesNothing) {
    Start();
    OpenList();
    SelectRow(1);
    // Enter held while the focus came into the list: only the release arrives.
    KeyUp(Form1->menu, Qt::Key_Return);
    EXPECT_TRUE(shell.opened.empty());

    // One press launches once; a second bare release does not launch again.
    KeyDown(Form1->menu, Qt::Key_Return);
    KeyUp(Form1->menu, Qt::Key_Return);
    KeyUp(Form1->menu, Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 1u);

    // A press whose release went elsewhere (the focus left the list meanwhile).
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Form1->menu->setFocus();
    KeyDown(Form1->menu, Qt::Key_Return);
    Form1->Edit->setFocus();
    Form1->menu->setFocus();
    KeyUp(Form1->menu, Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 1u);
}

// ---- Delete and Insert.

TEST_F(LinkPanelTest, DeleteRemovesTheSelectedEntryAtOnceAndSavesTheFile) {
    Start();
    OpenList();
    SelectRow(1);
    KeyDown(Form1->menu, Qt::Key_Delete);
    KeyUp(Form1->menu, Qt::Key_Delete);
    entries.erase(entries.begin() + 1);
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(ReadFile(), Joined(entries));
    EXPECT_EQ(Form1->SelectedIndex(), -1);
    EXPECT_FALSE(ui::Form4->isVisible());
}

TEST_F(LinkPanelTest, DeleteWithNothingSelectedDeletesNothingButStillSaves) {
    // LF line ends: the save shows as the CR LF rewrite.
    std::string lfOnly;
    for (const auto& entry : entries) lfOnly += entry + "\n";
    WriteFile(lfOnly);
    Start();
    KeyDown(Form1->menu, Qt::Key_Delete);
    KeyUp(Form1->menu, Qt::Key_Delete);
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(ReadFile(), Joined(entries));
}

TEST_F(LinkPanelTest, AFailedSaveIsReportedAndTheListKeepsTheChange) {
    Start();
    OpenList();
    SelectRow(0);
    std::filesystem::remove("list.link");
    std::filesystem::create_directory("list.link");
    KeyDown(Form1->menu, Qt::Key_Delete);
    KeyUp(Form1->menu, Qt::Key_Delete);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot create file")))
        << errors[0].text.toStdString();
    EXPECT_EQ(Form1->Entries().size(), entries.size() - 1);
}

TEST_F(LinkPanelTest, InsertAndTheAddPictureOpenTheEditorEmptyInAddMode) {
    Start();
    OpenList();
    const std::function<void()> openers[] = {
        [this] {
            SelectRow(2);
            KeyDown(Form1->menu, Qt::Key_Insert);
            KeyUp(Form1->menu, Qt::Key_Insert);
            EXPECT_EQ(Form1->RestoreIndex, 2);
        },
        [] {
            Form1->RestoreIndex = 3;
            QTest::mousePress(Form1->Image3, Qt::LeftButton);
            EXPECT_FALSE(Form1->Image3->IsShown());
            QTest::mouseRelease(Form1->Image3, Qt::LeftButton);
            EXPECT_TRUE(Form1->Image3->IsShown());
            EXPECT_EQ(Form1->RestoreIndex, 3);
        },
    };
    for (const auto& open : openers) {
        ui::WindowStack::Instance().Hide(Form2);
        Form2->SpeedButton1->setText(ui::TForm2::UpdateCaption());
        Form2->name->setText(QStringLiteral("старое имя"));
        Form2->url->setText(QStringLiteral("old://url"));
        open();
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_EQ(ui::WindowStack::Instance().Active(), Form2);
        EXPECT_EQ(Form2->SpeedButton1->text(), QStringLiteral("Добавить ссылку"));
        EXPECT_TRUE(Form2->name->text().isEmpty());
        EXPECT_TRUE(Form2->url->text().isEmpty());
    }
}

// ---- The edit and delete buttons.

TEST_F(LinkPanelTest, TheEditButtonFillsTheEditorWithTheEntryInPlaceOfOldText) {
    const std::string thirty = Cp("Очень длинное имя ссылки 30 з.");
    ASSERT_EQ(thirty.size(), 30u);
    entries.push_back(store::MakeEntry(thirty, Cp("https://длинный.example")));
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
        Form2->name->setText(QStringLiteral("мусор"));
        Form2->url->setText(QStringLiteral("junk"));
        SelectRow(row);
        QTest::mouseClick(Form1->SpeedButton6, Qt::LeftButton);
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_EQ(Form2->name->text(), name);
        EXPECT_EQ(Form2->url->text(), url);
        EXPECT_EQ(Form2->SpeedButton1->text(), QStringLiteral("Обновить ссылку"));
        EXPECT_EQ(Form1->EditIndex, row);
        EXPECT_EQ(Form1->RestoreIndex, row);
        // Clicking into the main window now would collapse and reload the list: close first.
        QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
    }
}

TEST_F(LinkPanelTest, TheDeleteButtonAsksForConfirmationAndRemembersTheSelection) {
    Start();
    OpenList();
    SelectRow(2);
    QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton);
    EXPECT_TRUE(ui::Form4->isVisible());
    EXPECT_EQ(Form1->RestoreIndex, 2);
    EXPECT_EQ(Form1->Entries(), entries);
}

// ---- What the dialogs do with the list.

TEST_F(LinkPanelTest, TheDialogsListOperationsKeepTheSelectionAndIgnoreIndicesOutsideTheList) {
    Start();
    OpenList();
    SelectRow(1);
    const std::string replaced = Entry("Новости дня", "https://news.example/today");
    EXPECT_TRUE(Form1->ReplaceEntry(1, replaced));
    EXPECT_EQ(Form1->SelectedIndex(), 1);
    for (const int outside : {-1, 4, 100}) EXPECT_FALSE(Form1->ReplaceEntry(outside, "x"));
    Form1->AppendEntry(Entry("Новая", "https://new.example"));
    EXPECT_EQ(Form1->SelectedIndex(), 1);

    entries[1] = replaced;
    entries.push_back(Entry("Новая", "https://new.example"));
    EXPECT_EQ(Form1->Entries(), entries);
    Form1->SaveList();
    EXPECT_EQ(ReadFile(), Joined(entries));

    for (const int outside : {-1, 5, 100}) {
        Form1->SelectIndex(2);
        Form1->SelectIndex(outside);
        EXPECT_EQ(Form1->SelectedIndex(), -1) << outside;
    }
    Form1->DeleteSelected();
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_TRUE(errors.empty());
}

// ---- Search field and type-ahead.

TEST_F(LinkPanelTest, TypingIntoTheSearchFieldMovesTheSelection) {
    Start();
    OpenList();
    Form1->Edit->setFocus();
    struct Step {
        const char* typed;
        int selected;
    };
    // "По" is in "Почта"; "г" is not, so the third letter moves on to "Погода"; "Б" starts over.
    for (const auto& [typed, selected] : {Step{"П", 0}, Step{"о", 0}, Step{"г", 2}, Step{"а", 2}}) {
        TypeText(Form1->Edit, QString::fromUtf8(typed));
        EXPECT_EQ(Form1->SelectedIndex(), selected) << typed;
    }
    Form1->Edit->clear();
    EXPECT_EQ(Form1->SelectedIndex(), 0);
    EXPECT_FALSE(ui::Form5->isVisible());
}

TEST_F(LinkPanelTest, ASearchThatMatchesNothingEmptiesTheFieldAndShowsTheNotice) {
    Start();
    OpenList();
    SelectRow(3);
    TypeText(Form1->Edit, QStringLiteral("Щ"));
    EXPECT_TRUE(Form1->Edit->text().isEmpty());
    EXPECT_EQ(Form1->SelectedIndex(), 0);
    EXPECT_TRUE(ui::Form5->isVisible());
    EXPECT_EQ(ui::WindowStack::Instance().Active(), ui::Form5);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkPanelTest, TheListsTypeAheadSelectsByPrefixWithoutRegardToCase) {
    entries = {Entry("Почта", "a"), Entry("погода", "b"), Entry("Новости", "c"),
               Entry("Банк", "d")};
    WriteList(entries);
    Start();
    OpenList();
    std::int64_t now = 0;
    Form1->menu->SetTypeAheadClock([&now] { return now; });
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
            KeyDown(Form1->menu, Qt::Key_Backspace, QStringLiteral("\b"));
            KeyUp(Form1->menu, Qt::Key_Backspace, QStringLiteral("\b"));
        } else {
            TypeText(Form1->menu, key);
        }
        EXPECT_EQ(Form1->SelectedIndex(), selected)
            << "after " << key.toStdString() << " at " << now;
    }
}

TEST_F(LinkPanelTest, TheListShowsEveryLineWholeWithoutSidewaysScrolling) {
    Start();
    OpenList();
    ui::LinkListView* menu = Form1->menu;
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
