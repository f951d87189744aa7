// Ctrl+Z in the main window: the links deleted by the Delete key and by "Да" come back, the last
// first, each at its place, and the file is as it was byte for byte; nothing else is undone.
#include <QApplication>
#include <QTest>

#include "UiFixture.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/main/LinkListView.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

class DeleteUndoTest : public ThreeLinksTest {
protected:
    void SetUp() override {
        ThreeLinksTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
        start = ReadFile();
    }

    void DeleteByKey(int row) {
        SelectRow(row);
        KeyDown(Panel().List(), Qt::Key_Delete);
        KeyUp(Panel().List(), Qt::Key_Delete);
    }

    void DeleteByConfirmation(int row) {
        SelectRow(row);
        QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(confirmation));
        QTest::mouseClick(Confirmation().YesButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    }

    static void Undo(QWidget* at) { QTest::keyClick(at, Qt::Key_Z, Qt::ControlModifier); }

    std::string start;
};

TEST_F(DeleteUndoTest, PutsBackEachDeleteLastFirstByteForByte) {
    DeleteByKey(1);
    DeleteByConfirmation(0);
    DeleteByKey(0);
    ASSERT_TRUE(Panel().Entries().empty());
    ASSERT_EQ(ReadFile(), "");

    Undo(Panel().List());
    EXPECT_EQ(Panel().Entries(), std::vector<std::string>{entries[2]});
    EXPECT_EQ(ReadFile(), entries[2] + "\r\n");
    Undo(Panel().List());
    EXPECT_EQ(Panel().Entries(), (std::vector<std::string>{entries[0], entries[2]}));
    EXPECT_EQ(Panel().SelectedIndex(), 0);
    Undo(Panel().List());
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(Panel().SelectedIndex(), 1);
    EXPECT_EQ(ReadFile(), start);

    // Nothing deleted is left to put back: the key does nothing, not even a save.
    const auto written = std::filesystem::last_write_time("list.link");
    Undo(Panel().List());
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(std::filesystem::last_write_time("list.link"), written);
    EXPECT_TRUE(errors.empty());
}

// In the search field too the key puts back the link; the field's text stays as typed.
TEST_F(DeleteUndoTest, InTheSearchFieldPutsBackTheLinkNotTheTyping) {
    DeleteByKey(2);
    Panel().SearchField()->setFocus();
    TypeText(Panel().SearchField(), QStringLiteral("П"));
    ASSERT_EQ(Panel().SearchField()->text(), QStringLiteral("П"));
    Undo(Panel().SearchField());
    EXPECT_EQ(Panel().SearchField()->text(), QStringLiteral("П"));
    EXPECT_EQ(ReadFile(), start);
}

// Another program removed lines meanwhile: the link goes back at its place as far as the list
// still reaches, with the other program's change kept.
TEST_F(DeleteUndoTest, PutsBackIntoAListChangedMeanwhile) {
    DeleteByKey(2);
    WriteList({entries[1]});
    Undo(Panel().List());
    EXPECT_EQ(ReadFile(), entries[1] + "\r\n" + entries[2] + "\r\n");
    EXPECT_EQ(Panel().Entries(), (std::vector<std::string>{entries[1], entries[2]}));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace trevalo::test
