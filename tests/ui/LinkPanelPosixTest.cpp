// The link panel after a save that failed half-way, made so by a file size limit (POSIX only;
// Windows has no such limit on a process's files).
#include <string>
#include <vector>

#include "UiFixture.h"
#include "test_support/FileSizeLimit.h"
#include "ui/WindowSet.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/main/LinkListView.h"

namespace trevalo::test {
namespace {

using LinkPanelPosixTest = UiTest;

// A save that failed left its change in the list only; the file, untouched, is read again on the
// next activation.
TEST_F(LinkPanelPosixTest, AFailedSaveIsUndoneByTheNextActivation) {
    const std::vector<std::string> entries = {Entry("Почта", "https://mail.example/входящие"),
                                              Entry("Новости", "https://news.example")};
    WriteList(entries);
    Start();
    OpenList();
    const std::string before = ReadFile();
    const auto shownBefore = Panel().Entries();
    {
        const FileSizeLimit limit(1);
        SelectRow(0);
        KeyDown(Panel().List(), Qt::Key_Delete);
        KeyUp(Panel().List(), Qt::Key_Delete);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cannot create file")))
        << errors[0].text.toStdString();
    ASSERT_EQ(Panel().Entries().size(), entries.size() - 1);
    ASSERT_EQ(ReadFile(), before);
    ui::WindowStack::Instance().Show(confirmation);
    windows->HideOverList(*confirmation);
    EXPECT_EQ(Panel().Entries(), shownBefore);
}

}  // namespace
}  // namespace trevalo::test
