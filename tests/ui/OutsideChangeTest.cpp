// Changes made in the program after another program wrote to the list file: what that program
// wrote survives, and when the entry acted on is gone the error box says so and nothing is
// written.
#include <QTest>

#include "UiFixture.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/main/LinkListView.h"

namespace trevalo::test {
namespace {

// Plays a second program that rewrites list.link between the user's choice of a link and the
// action on it. WriteOutside() replaces the file and keeps its bytes in outside; a test calls it
// after the selection and before the final key or click. For a conflict, ExpectConflictShown()
// then requires one error and a file still equal to those bytes.
class OutsideChangeTest : public ThreeLinksTest {
protected:
    // The main window stays active: nothing reloads the list before the user's change.
    void WriteOutside(const std::vector<std::string>& lines) {
        WriteList(lines);
        outside = ReadFile();
    }

    void ExpectConflictShown() {
        // A failed ASSERT leaves only this helper, before errors[0] is read; the calling test goes
        // on.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, QStringLiteral("Файл списка изменён другой программой. Список "
                                                 "перечитан, повторите действие."));
        EXPECT_EQ(ReadFile(), outside);
    }

    std::string outside;
};

TEST_F(OutsideChangeTest, TheDeleteKeyKeepsALineAppendedOutside) {
    SelectRow(1);
    const std::string appended = Entry("Погода", "https://weather.example");
    WriteOutside({entries[0], entries[1], entries[2], appended});
    KeyDown(Panel().List(), Qt::Key_Delete);
    KeyUp(Panel().List(), Qt::Key_Delete);
    const std::vector<std::string> expected{entries[0], entries[2], appended};
    EXPECT_EQ(Panel().Entries(), expected);
    // The whole file is written again with CR LF after every entry, the last one included.
    EXPECT_EQ(ReadFile(), expected[0] + "\r\n" + expected[1] + "\r\n" + expected[2] + "\r\n");
    EXPECT_EQ(Panel().SelectedIndex(), -1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(OutsideChangeTest, AnUpdateOfALineChangedOutsideWritesNothingAndSaysSo) {
    SelectRow(1);
    QTest::mouseClick(Panel().EditLinkButton(), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    // Row 1 still exists, but with another address. An update that went by the row number alone
    // would overwrite the other program's change.
    WriteOutside({entries[0], Entry("Новости", "https://news.example/other"), entries[2]});
    Editor().AddressField()->setText(QStringLiteral("https://news.example/ru"));
    QTest::mouseClick(Editor().ActionButton(), Qt::LeftButton);
    ExpectConflictShown();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Editor().AddressField()->text().isEmpty());
    EXPECT_EQ(Panel().Entries(),
              (std::vector<std::string>{entries[0], Entry("Новости", "https://news.example/other"),
                                        entries[2]}));
    EXPECT_EQ(Panel().SelectedIndex(), -1);
    EXPECT_EQ(Panel().ListWidth(), 200);
}

TEST_F(OutsideChangeTest, YesForALineDeletedOutsideWritesNothingAndSaysSo) {
    SelectRow(1);
    QTest::mouseClick(Panel().DeleteLinkButton(), Qt::LeftButton);
    ASSERT_TRUE(confirmation->isVisible());
    // entries[2] moves up to row 1, the row that was chosen. Deleting by row number would now
    // remove the wrong link.
    WriteOutside({entries[0], entries[2]});
    QTest::mouseClick(Confirmation().YesButton(), Qt::LeftButton);
    ExpectConflictShown();
    EXPECT_FALSE(confirmation->isVisible());
    EXPECT_EQ(Panel().Entries(), (std::vector<std::string>{entries[0], entries[2]}));
    EXPECT_EQ(Panel().SelectedIndex(), -1);
}

}  // namespace
}  // namespace trevalo::test
