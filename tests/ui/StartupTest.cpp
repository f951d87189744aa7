// Start-up: the main window is painted before the four dialogs are made, and input that comes
// before them is handled once they exist, in its order.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

#include "UiFixture.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/DialogWindow.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/main/LinkListView.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

class StartupTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        entries = {Entry("Почта", "https://mail.example"), Entry("Банк", "https://bank.example")};
        WriteList(entries);
    }

    // Creates the windows and shows the main one, as start-up does, without asking for any
    // dialog.
    void StartAsTheProgramDoes() {
        windows = std::make_unique<ui::WindowSet>(shell);
        mainWindow = &windows->Main();
        ui::RunHandler([this] { windows->ShowMainWindow(); });
    }

    // The dialogs that exist, of all the program's windows.
    static int DialogCount() {
        const auto windows = QApplication::topLevelWidgets();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget* window) {
            return qobject_cast<ui::DialogWindow*>(window) != nullptr;
        }));
    }

    static void PostClick(QWidget* widget) {
        const QPointF at = QRectF(widget->rect()).center();
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QCoreApplication::postEvent(
                widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, held,
                                        Qt::NoModifier));
        }
    }

    static void PostKey(QWidget* widget, int key) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(widget, new QKeyEvent(type, key, Qt::NoModifier));
    }

    std::vector<std::string> entries;
};

TEST_F(StartupTest, TheDialogsAreMadeAfterTheMainWindowsFirstPaint) {
    StartAsTheProgramDoes();
    EXPECT_EQ(DialogCount(), 0);
    std::vector<int> dialogsAtPaint;
    struct PaintRecorder final : QObject {
        std::vector<int>* log = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) log->push_back(DialogCount());
            return false;
        }
    } recorder;
    recorder.log = &dialogsAtPaint;
    mainWindow->installEventFilter(&recorder);
    ASSERT_TRUE(WaitFor([] { return DialogCount() == 4; }, 5000))
        << "the dialogs were not made after the first paint";
    mainWindow->removeEventFilter(&recorder);
    ASSERT_FALSE(dialogsAtPaint.empty());
    EXPECT_EQ(dialogsAtPaint.front(), 0);
    // Made once: asking for them now makes no more.
    windows->Editor();
    EXPECT_EQ(DialogCount(), 4);
}

// Insert in the list opens the editor; a click on "Удалить ссылку" then activates the main window,
// which reloads the list, and opens the confirmation over the editor. Both come before anything
// was painted or any dialog made.
TEST_F(StartupTest, InputBeforeTheDialogsExistIsHandledAfterThemInItsOrder) {
    StartAsTheProgramDoes();
    ASSERT_EQ(DialogCount(), 0);
    PostKey(Panel().List(), Qt::Key_Insert);
    PostClick(Panel().DeleteLinkButton());
    ASSERT_TRUE(WaitFor([this] { return windows->Confirmation().isVisible(); }, 5000));

    auto& stack = ui::WindowStack::Instance();
    EXPECT_TRUE(windows->Editor().isVisible());
    EXPECT_EQ(windows->Editor().CurrentMode(), ui::LinkEditor::Mode::Add);
    EXPECT_EQ(stack.Active(), &windows->Confirmation());
    EXPECT_EQ(stack.Topmost(), &windows->Confirmation());
    EXPECT_EQ(Panel().Entries(), entries);
    EXPECT_EQ(DialogCount(), 4);
    EXPECT_TRUE(errors.empty());

    // The answer reaches the handlers wired to the dialogs made meanwhile.
    confirmation = &windows->Confirmation();
    QTest::mouseClick(Confirmation().NoButton(), Qt::LeftButton);
    EXPECT_FALSE(windows->Confirmation().isVisible());
    EXPECT_TRUE(windows->Editor().isVisible());
}

}  // namespace
}  // namespace trevalo::test
