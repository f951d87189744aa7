/*
 * Finds the controls of a window by object name and reads its state from them, so that the tests
 * need no access to the window's own members. Most lookups go through Find, which fails the
 * running test when a control is missing. Each driver searches just the window it was given, which
 * matters because names repeat: "SpeedButton1" is the action button in the editor and the first
 * button in a notice. Nothing is cached, so each call sees the controls as they are at that
 * moment.
 */
#include "Drivers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/PictureButton.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/main/LinkListView.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/main/NativeWindow.h"

namespace trevalo::test {
namespace {

// The child of `window` with this object name; the test fails when there is none.
template <typename Control>
Control* Find(const QWidget& window, const char* objectName) {
    auto* control = window.findChild<Control*>(QLatin1String(objectName));
    // ADD_FAILURE records the failure and goes on, so the caller still gets null.
    if (!control) ADD_FAILURE() << window.objectName().toStdString() << " has no " << objectName;
    return control;
}

}  // namespace
// ---- Link panel.

ui::PictureButton* LinkPanelDriver::OpenListPicture() const {
    // Object names are matched with their case: "Rbutton" here, but "LButton" for the picture that
    // closes the list.
    return Find<ui::PictureButton>(window_, "Rbutton");
}
ui::PictureButton* LinkPanelDriver::CloseListPicture() const {
    return Find<ui::PictureButton>(window_, "LButton");
}
ui::PictureButton* LinkPanelDriver::AddLinkPicture() const {
    return Find<ui::PictureButton>(window_, "Image3");
}
ui::FlatButton* LinkPanelDriver::DeleteLinkButton() const {
    return Find<ui::FlatButton>(window_, "SpeedButton5");
}
ui::FlatButton* LinkPanelDriver::EditLinkButton() const {
    return Find<ui::FlatButton>(window_, "SpeedButton6");
}
ui::LinkListView* LinkPanelDriver::List() const {
    return Find<ui::LinkListView>(window_, "menu");
}
ui::Cp1251LineEdit* LinkPanelDriver::SearchField() const {
    return Find<ui::Cp1251LineEdit>(window_, "Edit");
}
QTimer* LinkPanelDriver::SlideTimer() const {
    // Looked up without Find: a missing timer gives null and records no failure.
    return window_.findChild<QTimer*>(QStringLiteral("Timer1"));
}
int LinkPanelDriver::ListWidth() const {
    return List()->width();
}
int LinkPanelDriver::SelectedIndex() const {
    return List()->SelectedIndex();
}
const store::EntryList& LinkPanelDriver::Entries() const {
    // Taken from the panel itself and not from the list widget, by reference, so a test that needs
    // the earlier entries has to copy them.
    return window_.Panel().Entries();
}
bool LinkPanelDriver::Sliding() const {
    return SlideTimer()->isActive();
}

// ---- Main window.

ui::Picture* MainWindowDriver::Skin() const {
    return Find<ui::Picture>(window_, "Image1");
}
ui::PictureButton* MainWindowDriver::ClosePicture() const {
    return Find<ui::PictureButton>(window_, "Image2");
}
ui::PictureButton* MainWindowDriver::IndicatorPicture() const {
    return Find<ui::PictureButton>(window_, "Image4");
}
ui::Picture* MainWindowDriver::StatusStrip() const {
    return Find<ui::Picture>(window_, "slide");
}
QLabel* MainWindowDriver::StatusLabel() const {
    return Find<QLabel>(window_, "Label2");
}
ui::FlatButton* MainWindowDriver::QuickLaunchButton(const char* caption) const {
    // Searched by caption instead of object name; the first match wins. No match is a plain null
    // and not a failure, so a test can also check that a button is absent.
    for (auto* button : window_.findChildren<ui::FlatButton*>())
        if (button->text() == QString::fromUtf8(caption)) return button;
    return nullptr;
}
bool MainWindowDriver::Dragging() const {
    // Found by type alone, as the drag helper is a child object of the window it moves.
    return window_.findChild<ui::WindowDrag*>()->IsActive();
}

// ---- Dialogs.

ui::Cp1251LineEdit* LinkEditorDriver::NameField() const {
    return Find<ui::Cp1251LineEdit>(editor_, "name");
}
ui::Cp1251LineEdit* LinkEditorDriver::AddressField() const {
    return Find<ui::Cp1251LineEdit>(editor_, "url");
}
ui::FlatButton* LinkEditorDriver::ActionButton() const {
    return Find<ui::FlatButton>(editor_, "SpeedButton1");
}
ui::FlatButton* LinkEditorDriver::CloseButton() const {
    return Find<ui::FlatButton>(editor_, "SpeedButton2");
}
ui::Picture* LinkEditorDriver::Skin() const {
    return Find<ui::Picture>(editor_, "Image1");
}
bool LinkEditorDriver::Dragging() const {
    return editor_.findChild<ui::WindowDrag*>()->IsActive();
}

ui::FlatButton* NoticeDriver::FirstButton() const {
    // "Ok" and "Да" share this object name, so both accessors in the header end here.
    return Find<ui::FlatButton>(notice_, "SpeedButton1");
}
ui::FlatButton* NoticeDriver::NoButton() const {
    // Fails the test in a window that has no second button.
    return Find<ui::FlatButton>(notice_, "SpeedButton2");
}

}  // namespace trevalo::test
