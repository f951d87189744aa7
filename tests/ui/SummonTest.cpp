// What `trevalo --show` does in the running instance: the main window active, the list open and
// the search field focused, from the list closed and from the editor open over the window.
#include <QApplication>
#include <QTest>

#include "UiFixture.h"
#include "ui/WindowSet.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/PictureButton.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

class SummonTest : public ThreeLinksTest {
protected:
    void ExpectSummoned() {
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
        EXPECT_TRUE(Panel().SearchField()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), Panel().SearchField());
        Slide();
        EXPECT_EQ(Panel().ListWidth(), 200);
        EXPECT_EQ(Panel().Entries(), entries);
    }
};

TEST_F(SummonTest, OpensTheClosedListWithTheFocusInTheSearchField) {
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    Slide();
    ASSERT_EQ(Panel().ListWidth(), 0);
    windows->Summon();
    ExpectSummoned();
    // Once more with the list open: it stays open.
    windows->Summon();
    ExpectSummoned();
}

TEST_F(SummonTest, ComesOverTheOpenEditor) {
    QTest::mouseClick(Panel().AddLinkPicture(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    windows->Summon();
    ExpectSummoned();
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace trevalo::test
