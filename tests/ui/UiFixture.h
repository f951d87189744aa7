// A fresh working directory with its own "list.link", a recording shell, the error box replaced
// by a recorder, and the five windows started on demand.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/RecordingShell.h"
#include "ui/Forms.h"

class QWidget;

namespace trevalo::test {

struct ShownError {
    QString text;
    QString caption;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the windows and shows the main window, as start-up does.
    void Start();

    static app::Application& App();

    // UTF-8 text as Windows-1251 bytes, and an entry line made of such a name and target.
    static std::string Cp(const char* utf8);
    static std::string Entry(const char* name, const char* target);

    static void WriteFile(const std::string& bytes);
    static std::string ReadFile();
    // The entries, each followed by CR LF.
    static void WriteList(const std::vector<std::string>& entries);
    static std::string Joined(const std::vector<std::string>& entries);

    // The list slid fully open by its open picture.
    void OpenList();
    void SelectRow(int row);
    void DoubleClickRow(int row);

    // Key presses and releases as the keyboard delivers them, with their typed text.
    static void KeyDown(QWidget* widget, int key, const QString& text = {});
    static void KeyUp(QWidget* widget, int key, const QString& text = {});
    static void TypeText(QWidget* widget, const QString& text);

    // A full double click: press, release, double-click press, release.
    static void DoubleClick(QWidget* widget, QPoint at);

    platform::RecordingShell shell;
    std::vector<ShownError> errors;
    std::unique_ptr<ui::Forms> forms;

private:
    QTemporaryDir dir_;
    std::filesystem::path previous_;
};

}  // namespace trevalo::test
