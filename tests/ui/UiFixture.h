// A fresh working directory with its own "list.link", a recording shell, the error box replaced
// by a recorder, and the five windows started on demand, each reached through its driver.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Drivers.h"
#include "app/Application.h"
#include "test_support/EventWait.h"
#include "test_support/RecordingShell.h"
#include "test_support/TempDir.h"
#include "ui/WindowSet.h"

class QWidget;

// Failed comparisons show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace trevalo::test {

struct ShownError {
    QString text;
    QString caption;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the windows and shows the main window, as start-up does, and waits until the list
    // has been read after the window's first paint.
    void Start();
    // The same without waiting.
    void StartShowing();
    // Lets the slide's timer run until the list is fully open or closed; the widths after each
    // tick, and `atTick` called with each.
    std::vector<int> Slide(const std::function<void(int width)>& atTick = {});

    static app::Application& App();

    // UTF-8 text as Windows-1251 bytes, and an entry line made of such a name and target: the
    // name, 70 spaces, "|" and the target.
    static std::string Cp(const char* utf8);
    static std::string Entry(const char* name, const char* target);

    static void WriteFile(const std::string& bytes);
    static std::string ReadFile();
    // The entries, each followed by CR LF.
    static void WriteList(const std::vector<std::string>& entries);

    // A click on a bare part of the main window's skin, and the focus that the window system
    // gives the clicked window after it.
    void ClickIntoMainWindow();
    // The list slid fully open by its open picture.
    void OpenList();
    void SelectRow(int row);
    void DoubleClickRow(int row);

    // Key presses and releases as the keyboard delivers them, with their typed text.
    static void KeyDown(QWidget* widget, int key, const QString& text = {},
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void KeyUp(QWidget* widget, int key, const QString& text = {},
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void TypeText(QWidget* widget, const QString& text);

    // A full double click: press, release, double-click press, release.
    static void DoubleClick(QWidget* widget, QPoint at);

    LinkPanelDriver Panel() const { return LinkPanelDriver(*mainWindow); }
    MainWindowDriver Main() const { return MainWindowDriver(*mainWindow); }
    LinkEditorDriver Editor() const { return LinkEditorDriver(*editor); }
    NoticeDriver FillIn() const;
    NoticeDriver Confirmation() const;
    NoticeDriver NotFound() const;

    platform::RecordingShell shell;
    std::vector<ShownError> errors;
    std::unique_ptr<ui::WindowSet> windows;
    // The windows, once started.
    ui::MainWindow* mainWindow = nullptr;
    ui::LinkEditor* editor = nullptr;
    ui::Notice* fillInNotice = nullptr;
    ui::DeleteConfirmation* confirmation = nullptr;
    ui::Notice* notFoundNotice = nullptr;

private:
    void TakeWindows();

    TempDir dir_;
    std::filesystem::path previous_;
};

// Three links in the file, the program started and its list open.
class ThreeLinksTest : public UiTest {
protected:
    void SetUp() override;

    std::vector<std::string> entries;
};

}  // namespace trevalo::test
