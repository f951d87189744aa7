// Small drivers through which the widget tests reach into one window each: its controls by role
// and the state its handlers keep, which the windows keep to themselves.
#pragma once

#include <QPoint>
#include <string>

#include "platform/Shell.h"
#include "store/EntryList.h"
#include "ui/dialogs/LinkEditor.h"

class QLabel;
class QTimer;

namespace trevalo::ui {
class AnsiLineEdit;
class DeleteConfirmation;
class FillInNotice;
class FlatButton;
class LinkListView;
class LinkPanel;
class MainWindow;
class NotFoundNotice;
class Picture;
}  // namespace trevalo::ui

namespace trevalo::test {

class LinkPanelDriver final {
public:
    explicit LinkPanelDriver(ui::LinkPanel& panel) : panel_(panel) {}

    ui::Picture* OpenListPicture() const;
    ui::Picture* CloseListPicture() const;
    ui::Picture* AddLinkPicture() const;
    ui::FlatButton* DeleteLinkButton() const;
    ui::FlatButton* EditLinkButton() const;
    ui::LinkListView* List() const;
    ui::AnsiLineEdit* SearchField() const;

    int ListWidth() const;
    int SelectedIndex() const;
    const store::EntryList& Entries() const;
    // The window was activated before its first paint and the list not yet read.
    bool LoadPending() const;

    // One tick of the slide, as its timer gives it; whether that timer runs.
    void SlideTick() const;
    bool Sliding() const;
    int MenuOpening() const;
    // A double click on the list, with whatever is selected.
    void ListDoubleClicked() const;

    int EditIndex() const;
    void SetEditIndex(int index) const;
    int RestoreIndex() const;
    void SetRestoreIndex(int index) const;

private:
    ui::LinkPanel& panel_;
};

class MainWindowDriver final {
public:
    explicit MainWindowDriver(ui::MainWindow& window) : window_(window) {}

    ui::Picture* Skin() const;
    ui::Picture* ClosePicture() const;
    ui::Picture* IndicatorPicture() const;
    ui::Picture* StatusStrip() const;
    QLabel* StatusLabel() const;
    // The quick-launch button with this caption (UTF-8); null when there is none.
    ui::FlatButton* QuickLaunchButton(const char* caption) const;

    // One tick of the drag, as its timer gives it; whether that timer runs.
    void DragTick() const;
    bool Dragging() const;
    QPoint DragOffset() const;

    // The native window that owns what the window launches.
    platform::NativeWindowId Owner() const;

private:
    ui::MainWindow& window_;
};

class LinkEditorDriver final {
public:
    explicit LinkEditorDriver(ui::LinkEditor& editor) : editor_(editor) {}

    ui::AnsiLineEdit* NameField() const;
    ui::AnsiLineEdit* AddressField() const;
    ui::FlatButton* ActionButton() const;
    ui::FlatButton* CloseButton() const;
    // As an opener leaves it, without showing the editor.
    void SetMode(ui::LinkEditor::Mode mode) const;
    ui::Picture* Skin() const;
    // One tick of the drag, as its timer gives it; whether that timer runs.
    void DragTick() const;
    bool Dragging() const;

private:
    ui::LinkEditor& editor_;
};

class FillInNoticeDriver final {
public:
    explicit FillInNoticeDriver(ui::FillInNotice& notice) : notice_(notice) {}
    ui::FlatButton* OkButton() const;

private:
    ui::FillInNotice& notice_;
};

class DeleteConfirmationDriver final {
public:
    explicit DeleteConfirmationDriver(ui::DeleteConfirmation& confirmation)
        : confirmation_(confirmation) {}
    ui::FlatButton* YesButton() const;
    ui::FlatButton* NoButton() const;

private:
    ui::DeleteConfirmation& confirmation_;
};

class NotFoundNoticeDriver final {
public:
    explicit NotFoundNoticeDriver(ui::NotFoundNotice& notice) : notice_(notice) {}
    ui::FlatButton* OkButton() const;

private:
    ui::NotFoundNotice& notice_;
};

}  // namespace trevalo::test
