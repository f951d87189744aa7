// The per-window test drivers.
#include "Drivers.h"

#include <QTimer>

#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"

#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/FillInNotice.h"
#include "ui/dialogs/NotFoundNotice.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/main/NativeWindow.h"

namespace trevalo::test {

// ---- Link panel.

ui::Picture* LinkPanelDriver::OpenListPicture() const {
    return panel_.openListPicture_;
}
ui::Picture* LinkPanelDriver::CloseListPicture() const {
    return panel_.closeListPicture_;
}
ui::Picture* LinkPanelDriver::AddLinkPicture() const {
    return panel_.addLinkPicture_;
}
ui::FlatButton* LinkPanelDriver::DeleteLinkButton() const {
    return panel_.deleteLinkButton_;
}
ui::FlatButton* LinkPanelDriver::EditLinkButton() const {
    return panel_.editLinkButton_;
}
ui::LinkListView* LinkPanelDriver::List() const {
    return panel_.list_;
}
ui::AnsiLineEdit* LinkPanelDriver::SearchField() const {
    return panel_.searchField_;
}
int LinkPanelDriver::ListWidth() const {
    return panel_.ListWidth();
}
int LinkPanelDriver::SelectedIndex() const {
    return panel_.SelectedIndex();
}
const store::EntryList& LinkPanelDriver::Entries() const {
    return panel_.Entries();
}

bool LinkPanelDriver::LoadPending() const {
    return panel_.loadPending_;
}
void LinkPanelDriver::SlideTick() const {
    panel_.OnSlideTick();
}
bool LinkPanelDriver::Sliding() const {
    return panel_.slideTimer_->isActive();
}
int LinkPanelDriver::MenuOpening() const {
    return panel_.MenuOpening;
}
void LinkPanelDriver::ListDoubleClicked() const {
    panel_.OnListDoubleClicked();
}
int LinkPanelDriver::EditIndex() const {
    return panel_.EditIndex;
}
void LinkPanelDriver::SetEditIndex(int index) const {
    panel_.EditIndex = index;
}
int LinkPanelDriver::RestoreIndex() const {
    return panel_.RestoreIndex;
}
void LinkPanelDriver::SetRestoreIndex(int index) const {
    panel_.RestoreIndex = index;
}

// ---- Main window.

ui::Picture* MainWindowDriver::Skin() const {
    return window_.skin_;
}
ui::Picture* MainWindowDriver::ClosePicture() const {
    return window_.closePicture_;
}
ui::Picture* MainWindowDriver::IndicatorPicture() const {
    return window_.indicatorPicture_;
}
ui::Picture* MainWindowDriver::StatusStrip() const {
    return window_.statusStrip_;
}
QLabel* MainWindowDriver::StatusLabel() const {
    return window_.statusLabel_;
}
ui::FlatButton* MainWindowDriver::QuickLaunchButton(const char* caption) const {
    for (auto* button : window_.findChildren<ui::FlatButton*>())
        if (button->text() == QString::fromUtf8(caption)) return button;
    return nullptr;
}
void MainWindowDriver::DragTick() const {
    window_.findChild<ui::WindowDrag*>()->FollowCursor();
}
bool MainWindowDriver::Dragging() const {
    return window_.findChild<ui::WindowDrag*>()->IsActive();
}
QPoint MainWindowDriver::DragOffset() const {
    return window_.findChild<ui::WindowDrag*>()->Offset();
}
platform::NativeWindowId MainWindowDriver::Owner() const {
    return ui::NativeWindowIdOf(window_);
}

// ---- Dialogs.

ui::AnsiLineEdit* LinkEditorDriver::NameField() const {
    return editor_.nameField_;
}
ui::AnsiLineEdit* LinkEditorDriver::AddressField() const {
    return editor_.addressField_;
}
ui::FlatButton* LinkEditorDriver::ActionButton() const {
    return editor_.actionButton_;
}
ui::FlatButton* LinkEditorDriver::CloseButton() const {
    return editor_.closeButton_;
}
void LinkEditorDriver::SetMode(ui::LinkEditor::Mode mode) const {
    editor_.SetMode(mode);
}
ui::Picture* LinkEditorDriver::Skin() const {
    return editor_.skin_;
}
void LinkEditorDriver::DragTick() const {
    editor_.findChild<ui::WindowDrag*>()->FollowCursor();
}
bool LinkEditorDriver::Dragging() const {
    return editor_.findChild<ui::WindowDrag*>()->IsActive();
}

ui::FlatButton* FillInNoticeDriver::OkButton() const {
    return notice_.okButton_;
}
ui::FlatButton* DeleteConfirmationDriver::YesButton() const {
    return confirmation_.yesButton_;
}
ui::FlatButton* DeleteConfirmationDriver::NoButton() const {
    return confirmation_.noButton_;
}
ui::FlatButton* NotFoundNoticeDriver::OkButton() const {
    return notice_.okButton_;
}

}  // namespace trevalo::test
