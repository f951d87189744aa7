/*
 * Gives UI tests a running program to drive: a private current directory, windows built over a
 * recording shell, and helpers that send input and wait for its effect. SetUp must run before a
 * list is written, and the list must be written before Start, which returns only once the model
 * has been reset. Starting fills the window pointers that the drivers dereference, so input
 * helpers come after it. Waiting helpers run the event loop under a time limit and record a test
 * failure when it runs out.
 */
#include "UiFixture.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "test_support/Cp1251Text.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/common/PictureButton.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/LinkListView.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {

void UiTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    App().SetPresenter([this](const QString& text, const QString& caption) {
        errors.push_back({text, caption});
    });
}

void UiTest::TearDown() {
    // The windows go first, while the recording presenter is still set, so an error raised as they
    // close still lands in errors. The presenter is then replaced because it captures this
    // fixture, which the application outlives.
    windows.reset();
    App().SetPresenter([](const QString& text, const QString&) {
        ADD_FAILURE() << "error box outside a test: " << text.toStdString();
    });
    // Leaves the temporary directory before dir_ is destroyed, which happens only after TearDown.
    std::filesystem::current_path(previous_);
}

// The list is read once, after the first paint: its model starts over then.
void UiTest::Start() {
    windows = std::make_unique<ui::WindowSet>(shell);
    TakeWindows();
    // The spy is connected before the window is shown, so a reset during showing is counted too.
    QSignalSpy read(Panel().List()->model(), &QAbstractItemModel::modelReset);
    ui::RunHandler([this] { windows->ShowMainWindow(); });
    if (!WaitFor([&read] { return read.count() > 0; }, 5000))
        ADD_FAILURE() << "the list was not read after the main window's first paint";
}

void UiTest::StartShowing() {
    windows = std::make_unique<ui::WindowSet>(shell);
    TakeWindows();
    ui::RunHandler([this] { windows->ShowMainWindow(); });
}

// Asking the set for a dialog creates it if it does not exist yet, so tests about late creation
// must not come through here. The pointers own nothing and dangle once TearDown resets windows.
void UiTest::TakeWindows() {
    mainWindow = &windows->Main();
    editor = &windows->Editor();
    fillInNotice = &windows->FillIn();
    confirmation = &windows->Confirmation();
    notFoundNotice = &windows->NotFound();
}

NoticeDriver UiTest::FillIn() const {
    return NoticeDriver(*fillInNotice);
}
NoticeDriver UiTest::Confirmation() const {
    return NoticeDriver(*confirmation);
}
NoticeDriver UiTest::NotFound() const {
    return NoticeDriver(*notFoundNotice);
}

std::vector<int> UiTest::Slide(const std::function<void(int width)>& atTick) {
    std::vector<int> widths;
    QTimer* timer = Panel().SlideTimer();
    // Connected after the slide's own handler, so each call sees the tick's width.
    // The loop ends on the tick that stops the timer, so no time passes beyond the slide's own.
    QEventLoop loop;
    // The loop is the context object, so the connection and the time limit below both end with it
    // and cannot touch these locals after the return.
    QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        widths.push_back(Panel().ListWidth());
        if (atTick) atTick(widths.back());
        if (!timer->isActive()) loop.quit();
    });
    bool timedOut = false;
    QTimer::singleShot(10000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // With the timer already stopped no tick would come to quit the loop, so it is not entered and
    // the result is empty.
    if (timer->isActive()) loop.exec();
    if (timedOut) ADD_FAILURE() << "the slide did not stop";
    return widths;
}

app::Application& UiTest::App() {
    return *static_cast<app::Application*>(qApp);
}

std::string UiTest::Cp(const char* utf8) {
    const QString text = QString::fromUtf8(utf8);
    // The view borrows the text's UTF-16 units, so the string must live through the call. The full
    // qualification is needed because the member Cp hides the free function.
    return trevalo::test::Cp(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                 static_cast<std::size_t>(text.size())));
}

std::string UiTest::Entry(const char* name, const char* target) {
    return Cp(name) + std::string(70, ' ') + "|" + Cp(target);
}

void UiTest::WriteFile(const std::string& bytes) {
    WriteBytes("list.link", bytes);
}

std::string UiTest::ReadFile() {
    return ReadBytes("list.link");
}

void UiTest::WriteList(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const auto& entry : entries) bytes += entry + "\r\n";
    WriteFile(bytes);
}

void UiTest::ClickIntoMainWindow() {
    QTest::mouseClick(Main().Skin(), Qt::LeftButton, {}, QPoint(100, 300));
    mainWindow->activateWindow();
    if (!WaitFor([this] { return qApp->focusWindow() == mainWindow->windowHandle(); }))
        ADD_FAILURE() << "the main window did not get the focus";
}

void UiTest::OpenList() {
    QTest::mouseClick(Panel().OpenListPicture(), Qt::LeftButton);
    Slide();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(Panel().ListWidth(), 200);
}

void UiTest::SelectRow(int row) {
    ui::LinkListView* list = Panel().List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    ASSERT_EQ(Panel().SelectedIndex(), row);
}

void UiTest::DoubleClickRow(int row) {
    ui::LinkListView* list = Panel().List();
    DoubleClick(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
}

void UiTest::KeyDown(QWidget* widget, int key, const QString& text,
                     Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &event);
}

void UiTest::KeyUp(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &event);
}

void UiTest::TypeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        // Qt's key codes for Latin letters are their capitals' codes: "a" gives 0x41, Qt::Key_A.
        // Case travels only in the text, as no Shift is sent.
        const int key = character.toUpper().unicode();
        KeyDown(widget, key, QString(character));
        KeyUp(widget, key, QString(character));
    }
}

void UiTest::DoubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void ThreeLinksTest::SetUp() {
    UiTest::SetUp();
    entries = {Entry("Почта", "https://mail.example"), Entry("Новости", "https://news.example"),
               Entry("Банк", "https://bank.example")};
    // Written before Start, because the list is read after the first paint.
    WriteList(entries);
    Start();
    OpenList();
}

}  // namespace trevalo::test
