// The link panel as a user drives it: the buttons that slide the list, launching, the list's keys,
// the editor's openers, the delete button, the search field and the type-ahead.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>

#include "LinkPanelFixture.h"
#include "store/Entry.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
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

// ---- Sliding.

TEST_F(LinkPanelTest, TheOpenPictureSlidesTheListOpenInTwoPixelStepsAndEnablesTheSearch) {
    // The list starts collapsed at width 0, so the first click has the full 200 pixels to cover.
    Start();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    EXPECT_TRUE(Panel().SearchField()->isEnabled());
    EXPECT_TRUE(Panel().CloseListPicture()->isVisible());
    // Slide() gives the width after each tick, so the starting 0 is not among them: 2, 4 and so on
    // to 200 make 100 ticks.
    EXPECT_EQ(Slide(), Range(2, 200, 2));
    EXPECT_FALSE(Panel().Sliding());

    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    // The search is switched off by the click itself, before the list has moved at all.
    EXPECT_FALSE(Panel().SearchField()->isEnabled());
    EXPECT_TRUE(Panel().CloseListPicture()->isHidden());
    // A negative step makes Range count down with both ends included. The starting width 200 is
    // again left out, so the first value is 198.
    EXPECT_EQ(Slide(), Range(198, 0, -2));
}

TEST_F(LinkPanelTest, TheOtherPictureReversesASlideFromWhereItIs) {
    Start();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    // The callback runs between two ticks, so the click lands while the list is still opening.
    // Width 60 comes up only once, as the way back starts at 58.
    const std::vector<int> widths = Slide([this](int width) {
        if (width == 60) QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    });
    // 2 to 60 on the way out, then 58 to 0 on the way back, 30 ticks each. A jump to either end or
    // a tick spent on turning round would change this sequence.
    std::vector<int> expected = Range(2, 60, 2);
    for (const int width : Range(58, 0, -2)) expected.push_back(width);
    EXPECT_EQ(widths, expected);
}

// Through the window, as the pointer delivers it: the second press lands on the other picture,
// which the first click has put on top.
TEST_F(LinkPanelTest, ADoubleClickOnTheOpenOrCloseListPictureIsOneClick) {
    Start();
    // Events sent to the QWindow are routed by position to whichever widget is on top there. Sent
    // straight to a picture, both presses would reach that same picture and the case would not
    // arise.
    QWindow* window = mainWindow->windowHandle();
    // geometry() is relative to the picture's parent, while the event takes window coordinates, so
    // the point is right only as long as that parent starts at the window's origin.
    const QPoint button = Panel().OpenListPicture()->geometry().center();
    QTest::mouseDClick(window, Qt::LeftButton, {}, button);
    // Had the second press counted as a click on the close picture, that picture would be hidden
    // again and the search disabled.
    EXPECT_TRUE(Panel().CloseListPicture()->isVisible());
    EXPECT_TRUE(Panel().SearchField()->isEnabled());
    Slide();
    EXPECT_EQ(Panel().ListWidth(), 200);

    // The same point serves for closing, because the two pictures lie over each other.
    QTest::mouseDClick(window, Qt::LeftButton, {}, button);
    EXPECT_TRUE(Panel().CloseListPicture()->isHidden());
    EXPECT_FALSE(Panel().SearchField()->isEnabled());
    Slide();
    EXPECT_EQ(Panel().ListWidth(), 0);
}

TEST_F(LinkPanelTest, OpeningAnOpenListStopsOnTheFirstTick) {
    Start();
    OpenList();
    // The click goes straight to the open picture's widget, though the close picture covers it
    // while the list is open.
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    // One tick runs, finds the full width reached and stops without adding its two pixels;
    // otherwise 202 would show up here.
    EXPECT_EQ(Slide(), std::vector<int>{200});
}

// Every tick still moves two pixels, but the list is drawn at most once per display frame
// (60 Hz here), and last with its final width.
TEST_F(LinkPanelTest, TheSlideDrawsTheListAtMostOncePerDisplayFrame) {
    Start();
    ui::LinkListView* list = Panel().List();
    int paints = 0;
    int lastPaintedWidth = -1;
    // The filter returns false, so the list still gets its paint events and draws as usual.
    struct Counter final : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) onPaint();
            return false;
        }
    } counter;
    // A filter sees the event before its target does, so the width noted is the one about to be
    // drawn.
    counter.onPaint = [&] {
        ++paints;
        lastPaintedWidth = list->width();
    };
    // A scroll area draws its content on the viewport, so that is where the paint events for the
    // rows arrive.
    list->viewport()->installEventFilter(&counter);
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    EXPECT_EQ(Slide(), Range(2, 200, 2));
    // The last paint may still be pending when the slide ends, so the loop has to run on until it
    // has come.
    QTRY_COMPARE(lastPaintedWidth, 200);
    // The time is read after the final paint, so it spans the whole slide. The division rounds
    // down: 510 ms gives 30 frames, which allows 32 paints.
    const auto frames = static_cast<int>(elapsed.elapsed() * 60 / 1000);
    // A single paint would mean the list was seen only at its final width, with no movement on the
    // way.
    EXPECT_GE(paints, 2);
    // Paints at least one frame apart number at most frames + 1 in that time, which leaves one to
    // spare.
    EXPECT_LE(paints, frames + 2);
}

// The slide changes only the list's width, and the scroll range it keeps through the slide is the
// one Qt gives the list: End reaches the last link and shows it whole, after a close and a
// reopening as well.
TEST_F(LinkPanelTest, ALongListScrollsToItsLastLinkAfterEachSlide) {
    // The four links that SetUp wrote are replaced before Start(), as the list is read from the
    // file during the start.
    entries.clear();
    for (int i = 0; i < 100; ++i)
        entries.push_back(Entry(("Ссылка " + std::to_string(i)).c_str(), "https://example"));
    WriteList(entries);
    Start();
    ui::LinkListView* list = Panel().List();
    // The second round opens the list again after a complete close, so a scroll range lost while
    // the list was at width 0 would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenList();
        SelectRow(0);
        KeyDown(list, Qt::Key_End);
        KeyUp(list, Qt::Key_End);
        ASSERT_EQ(Panel().SelectedIndex(), 99);
        // visualRect is in viewport coordinates and moves with the scrolling, so a last row that
        // was not scrolled to lies outside the viewport.
        const QRect last = list->visualRect(list->model()->index(99, 0));
        // contains() wants the whole rectangle inside; a row cut off at the bottom edge fails.
        EXPECT_TRUE(list->viewport()->rect().contains(last)) << last.y();
        // The row has followed the list to its open width and did not keep one from the middle of
        // the slide.
        EXPECT_EQ(last.width(), list->viewport()->width());
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
        QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
        Slide();
    }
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
    // Each case takes another row, so the replacement made at the end of one case does not touch
    // the target the next one launches.
    const Case cases[] = {
        {"double click", 2, [this] { DoubleClickRow(2); }},
        {"Enter", 0,
         [this] {
             SelectRow(0);
             KeyDown(Panel().List(), Qt::Key_Return, QStringLiteral("\r"));
             // The press only prepares the launch, which comes with the release.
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
        // Cleared before the launch and not after it, as the Enter case checks between press and
        // release that nothing has been opened yet.
        shell.opened.clear();
        launch();
        ASSERT_EQ(shell.opened.size(), 1u);
        const auto at = static_cast<std::size_t>(row);
        // Compared before the entry is replaced below, while `entries` still holds the target that
        // was launched.
        EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[at]));
        EXPECT_EQ(shell.opened[0].owner,
                  static_cast<platform::NativeWindowId>(mainWindow->winId()));
        // The launched entry is the one an update replaces.
        mainWindow->Panel().ReplaceEditedEntry(Cp(how), "https://replaced.example");
        // The expected list takes over the change, so the comparison of the whole list also holds
        // in the following rounds.
        entries[at] = store::MakeEntry(Cp(how), "https://replaced.example");
        EXPECT_EQ(Panel().Entries(), entries);
    }
}

// Below the last row the double click still belongs to the list: it opens what is selected.
TEST_F(LinkPanelTest, ADoubleClickBelowTheLastRowOpensTheSelectedLinkOrNothing) {
    Start();
    OpenList();
    ui::LinkListView* list = Panel().List();
    // Row 3 is the last of the four, so 40 pixels under its bottom edge there is no row to hit.
    const QPoint below(50, list->visualRect(list->model()->index(3, 0)).bottom() + 40);
    DoubleClick(list->viewport(), below);
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(errors.empty());

    SelectRow(1);
    DoubleClick(list->viewport(), below);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[1]));
    // A click on the empty area neither clears nor moves the selection.
    EXPECT_EQ(Panel().SelectedIndex(), 1);
}

// A held key repeats its press; only its final release acts.
TEST_F(LinkPanelTest, AHeldKeyActsOnceOnItsFinalRelease) {
    Start();
    OpenList();
    // Insert is counted by the panel's signal, since an editor that is already open would look the
    // same after a second request.
    QSignalSpy adds(&mainWindow->Panel(), &ui::LinkPanel::AddRequested);
    auto hold = [this](int key, const QString& text) {
        ui::LinkListView* list = Panel().List();
        KeyDown(list, key, text);
        for (int repeat = 0; repeat < 3; ++repeat) {
            // The last argument marks the event as an auto-repeat. Each repeat is a release
            // followed by a press, so a handler that took every release at its word would act four
            // times here.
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
    // `entries` is left as it was before the deletion, so exactly one link is gone.
    EXPECT_EQ(Panel().Entries().size(), entries.size() - 1);
    hold(Qt::Key_Insert, {});
    EXPECT_EQ(adds.count(), 1);
}

TEST_F(LinkPanelTest, ADoubleClickSetsTheWidthAtOnceAndLeavesAClosingSlideRunning) {
    Start();
    OpenList();
    SelectRow(3);
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    int afterDoubleClick = -1;
    bool stillSliding = false;
    const std::vector<int> widths = Slide([&](int width) {
        // Width 180 is passed twice: once before the double click, and again when the slide comes
        // down from 200. The second condition keeps the double click to the first time.
        if (width != 180 || afterDoubleClick >= 0) return;
        DoubleClickRow(3);
        // Read before the next tick can run, so 200 is the width the double click set itself.
        afterDoubleClick = Panel().ListWidth();
        stillSliding = Panel().Sliding();
    });
    EXPECT_EQ(afterDoubleClick, 200);
    EXPECT_TRUE(stillSliding);
    EXPECT_EQ(shell.opened.size(), 1u);
    // Closing ticks run from 198 to 180, then start over from 198 down to 0. The 200 in between is
    // missing because the double click set it, not a tick.
    std::vector<int> expected = Range(198, 180, -2);
    for (const int width : Range(198, 0, -2)) expected.push_back(width);
    EXPECT_EQ(widths, expected);
}

TEST_F(LinkPanelTest, WithNothingSelectedTheLaunchesAndTheEditButtonDoNothing) {
    Start();
    OpenList();
    // Text left in the hidden editor would be overwritten if the edit button filled the fields
    // without a selection.
    Editor().NameField()->setText(QStringLiteral("как было"));
    ASSERT_EQ(Panel().SelectedIndex(), -1);

    ui::LinkListView* list = Panel().List();
    DoubleClick(list->viewport(),
                QPoint(50, list->visualRect(list->model()->index(3, 0)).bottom() + 40));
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
    // With a link selected, the missing press is the only thing that can hold back the launch.
    SelectRow(1);
    // Enter held while the focus came into the list: only the release arrives.
    KeyUp(Panel().List(), Qt::Key_Return);
    EXPECT_TRUE(shell.opened.empty());

    // One press launches once; a second bare release does not launch again.
    KeyDown(Panel().List(), Qt::Key_Return);
    // This release uses up the prepared launch, so the next one finds nothing to act on.
    KeyUp(Panel().List(), Qt::Key_Return);
    KeyUp(Panel().List(), Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 1u);

    // A press whose release went elsewhere (the focus left the list meanwhile).
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    // Focus events are delivered only in the active window; without the wait above, the focus
    // change below might not reach the list.
    Panel().List()->setFocus();
    KeyDown(Panel().List(), Qt::Key_Return);
    // Losing the focus cancels the prepared launch, and getting it back does not restore it.
    Panel().SearchField()->setFocus();
    Panel().List()->setFocus();
    KeyUp(Panel().List(), Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 1u);
}

// ---- Delete and Insert.

// Keys are told apart by their code alone: Shift, Ctrl or Alt held change nothing.
TEST_F(LinkPanelTest, EnterInsertAndDeleteActTheSameWithModifiersHeld) {
    // Each of the four rounds deletes row 1, so the list goes from five links down to one. With
    // only four links the last round would have no row 1 left.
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
        // Row 1 holds a different link in each round, as the one before it was deleted.
        EXPECT_EQ(shell.opened[0].target, store::TargetOf(entries[1]));

        KeyDown(list, Qt::Key_Insert, {}, held);
        KeyUp(list, Qt::Key_Insert, {}, held);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Добавить ссылку"));
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);

        // Selected anew because the editor's opening and closing came in between, and Delete acts
        // on the current selection.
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

// Each opener finds the editor as an update left it: Update mode, the fields still filled. The
// selection restored when the editor is closed is the one at Insert; the add picture keeps the
// one remembered before.
TEST_F(LinkPanelTest, InsertAndTheAddPictureOpenTheEditorEmptyInAddMode) {
    Start();
    OpenList();
    struct Opener {
        const char* how;
        std::function<void()> open;
        int restored;
    };
    const Opener openers[] = {
        {"Insert",
         [this] {
             // The edit button has remembered row 3 earlier in the round; Insert replaces that
             // with row 2.
             SelectRow(2);
             KeyDown(Panel().List(), Qt::Key_Insert);
             KeyUp(Panel().List(), Qt::Key_Insert);
         },
         2},
        {"add picture",
         [this] {
             // Row 1 is selected but not remembered. Closing the editor goes back to row 3, kept
             // from the edit button's click, and not to 1.
             SelectRow(1);
             // Press and release are sent apart to catch the picture hidden while the button is
             // down.
             QTest::mousePress(Panel().AddLinkPicture(), Qt::LeftButton);
             EXPECT_FALSE(Panel().AddLinkPicture()->IsShown());
             QTest::mouseRelease(Panel().AddLinkPicture(), Qt::LeftButton);
             EXPECT_TRUE(Panel().AddLinkPicture()->IsShown());
         },
         3},
    };
    for (const auto& [how, open, restored] : openers) {
        SCOPED_TRACE(how);
        SelectRow(3);
        QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
        // Makes sure the editor really is in Update mode, so that the Add text checked below is a
        // change made by the opener.
        ASSERT_EQ(Editor().ActionButton()->text(), QStringLiteral("Обновить ссылку"));
        windows->HideOverList(*editor);
        open();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(ui::WindowStack::Instance().Active(), editor);
        EXPECT_EQ(Editor().ActionButton()->text(), QStringLiteral("Добавить ссылку"));
        EXPECT_TRUE(Editor().NameField()->text().isEmpty());
        EXPECT_TRUE(Editor().AddressField()->text().isEmpty());
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
        EXPECT_EQ(Panel().SelectedIndex(), restored);
    }
}

// ---- The edit and delete buttons.

TEST_F(LinkPanelTest, TheEditButtonFillsTheEditorWithTheEntryInPlaceOfOldText) {
    const std::string thirty = Cp("Очень длинное имя ссылки 30 з.");
    // One byte per character in the program's code page; in UTF-8 the Cyrillic letters would take
    // two each and the length would not be 30.
    ASSERT_EQ(thirty.size(), 30u);
    // Laid out by hand as a line of the list: the name, 70 spaces, the bar and the address.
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
        // Closing the editor selects the edited row again in the list read anew.
        QTest::mouseClick(Editor().CloseButton(), Qt::LeftButton);
        EXPECT_EQ(Panel().SelectedIndex(), row);
    }
}

TEST_F(LinkPanelTest, TheDeleteButtonAsksForConfirmationAndRemembersTheSelection) {
    Start();
    OpenList();
    SelectRow(2);
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    EXPECT_TRUE(confirmation->isVisible());
    // Unlike the Delete key in the list, the button removes nothing until the question is
    // answered.
    EXPECT_EQ(Panel().Entries(), entries);
    QTest::mouseClick(Confirmation().NoButton(), Qt::LeftButton);
    // Coming back from a dialog starts the list over with nothing selected, so row 2 is the
    // remembered selection put back.
    EXPECT_EQ(Panel().SelectedIndex(), 2);
    EXPECT_EQ(Panel().Entries(), entries);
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
    // Empty text counts as a search for the first link: the selection goes from row 2 to row 0,
    // and no notice appears.
    Panel().SearchField()->clear();
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    EXPECT_FALSE(notFoundNotice->isVisible());
}

TEST_F(LinkPanelTest, ASearchThatMatchesNothingEmptiesTheFieldAndShowsTheNotice) {
    Start();
    OpenList();
    // Starts away from row 0, so that the move to the first row after the failed search can be
    // seen.
    SelectRow(3);
    TypeText(Panel().SearchField(), QStringLiteral("Щ"));
    EXPECT_TRUE(Panel().SearchField()->text().isEmpty());
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    EXPECT_TRUE(notFoundNotice->isVisible());
    EXPECT_EQ(ui::WindowStack::Instance().Active(), notFoundNotice);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkPanelTest, ASearchInAnEmptyListShowsTheNoticeAndNoError) {
    // An empty file gives a list without rows, so even the fallback to the first row has nothing
    // to select.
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
    // The first two names share the prefix "по" but differ in the case of their first letter, so
    // the third letter decides between them.
    entries = {Entry("Почта", "a"), Entry("погода", "b"), Entry("Новости", "c"),
               Entry("Банк", "d")};
    WriteList(entries);
    Start();
    OpenList();
    std::int64_t now = 0;
    // Time moves only by the pauses below, which makes the limit between 499 and 500 exact and
    // independent of the machine's speed.
    Panel().List()->SetTypeAheadClock([&now] { return now; });
    struct Step {
        std::int64_t pause;
        QString key;  // empty: Backspace
        int selected;
    };
    // The unmatched "z" stays in the prefix. The first Backspace turns "погz" back into "пог" and
    // row 1 remains; had "z" been dropped, "по" would be left and select row 0.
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
        // The pause counts from the previous key, not from the prefix's first: "г" comes 599 ms
        // after "п" but 499 ms after "О", and still extends the prefix.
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
    // With the bar off, the user has no way to scroll back, so a sideways shift made by the view
    // itself would stay.
    EXPECT_EQ(menu->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(menu->sizeHintForRow(0), ui::LinkListView::ItemHeight);
    // Selecting and walking the rows never scrolls sideways, however long the lines.
    SelectRow(0);
    // The selection moves on the press, so no release is needed here.
    KeyDown(menu, Qt::Key_Down);
    KeyDown(menu, Qt::Key_End);
    EXPECT_EQ(menu->horizontalScrollBar()->value(), 0);
    // The model hands out the complete line, padding and address included, however little of it
    // fits the list's width.
    EXPECT_EQ(menu->model()->index(0, 0).data().toString(),
              QString::fromUtf8("Почта") + QString(70, QLatin1Char(' ')) +
                  QString::fromUtf8("|https://mail.example/входящие"));
}

}  // namespace
}  // namespace trevalo::test
