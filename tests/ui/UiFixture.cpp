// The widget tests' shared fixture.
#include "UiFixture.h"

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "platform/Cp1251.h"
#include "store/Entry.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/main/LinkListView.h"
#include "ui/main/TForm1.h"

namespace trevalo::test {

void UiTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path().toStdString());
    App().SetPresenter([this](const QString& text, const QString& caption) {
        errors.push_back({text, caption});
    });
}

void UiTest::TearDown() {
    forms.reset();
    App().SetPresenter([](const QString& text, const QString&) {
        ADD_FAILURE() << "error box outside a test: " << text.toStdString();
    });
    std::filesystem::current_path(previous_);
}

void UiTest::Start() {
    forms = std::make_unique<ui::Forms>(shell);
    ui::RunHandler(&ui::Forms::ShowMainWindow);
}

app::Application& UiTest::App() {
    return *static_cast<app::Application*>(qApp);
}

std::string UiTest::Cp(const char* utf8) {
    const QString text = QString::fromUtf8(utf8);
    return platform::EncodeCp1251(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

std::string UiTest::Entry(const char* name, const char* target) {
    return store::MakeEntry(Cp(name), Cp(target));
}

void UiTest::WriteFile(const std::string& bytes) {
    std::ofstream("list.link", std::ios::binary | std::ios::trunc) << bytes;
}

std::string UiTest::ReadFile() {
    std::ifstream file("list.link", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string UiTest::Joined(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const auto& entry : entries) bytes += entry + "\r\n";
    return bytes;
}

void UiTest::WriteList(const std::vector<std::string>& entries) {
    WriteFile(Joined(entries));
}

void UiTest::OpenList() {
    QTest::mouseClick(ui::Form1->Rbutton, Qt::LeftButton);
    for (int tick = 0; tick < 200 && ui::Form1->Timer1->isActive(); ++tick)
        ui::Form1->Timer1Timer();
    ASSERT_EQ(ui::Form1->MenuWidth(), 200);
}

void UiTest::SelectRow(int row) {
    ui::LinkListView* menu = ui::Form1->menu;
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {},
                      menu->visualRect(menu->model()->index(row, 0)).center());
    ASSERT_EQ(ui::Form1->SelectedIndex(), row);
}

void UiTest::DoubleClickRow(int row) {
    ui::LinkListView* menu = ui::Form1->menu;
    DoubleClick(menu->viewport(), menu->visualRect(menu->model()->index(row, 0)).center());
}

void UiTest::KeyDown(QWidget* widget, int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &event);
}

void UiTest::KeyUp(QWidget* widget, int key, const QString& text) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &event);
}

void UiTest::TypeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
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

}  // namespace trevalo::test
