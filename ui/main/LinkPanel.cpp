#include "LinkPanel.h"

#include <optional>
#include <utility>

#include "DeleteUndo.h"
#include "EntryListModel.h"
#include "LinkListKeeper.h"
#include "LinkListView.h"
#include "ListSlide.h"
#include "NativeWindow.h"
#include "store/Entry.h"
#include "store/Search.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/common/Keys.h"
#include "ui/common/PictureButton.h"
#include "ui/common/SkinnedWindow.h"

namespace trevalo::ui {
LinkPanel::LinkPanel(SkinnedWindow& window, platform::Shell& shell)
    : window_(window),
      shell_(shell),
      controls_(LinkPanelControls::PlaceOn(window)),
      slide_(std::make_unique<ListSlide>(*controls_.list, window)),
      listKeeper_(std::make_unique<LinkListKeeper>(*controls_.model, window)),
      deleteUndo_(new DeleteUndo(window, *controls_.searchField,
                                 [this](std::size_t index, const std::string& line) {
                                     // Put back where it was, selected, as if never deleted.
                                     ApplyChange(store::Change::Insert(index, line), false);
                                     if (index < Entries().size() && Entries()[index] == line)
                                         Select(static_cast<int>(index));
                                 })) {
    const LinkPanelControls& c = controls_;
    listFocusPolicy_ = c.list->focusPolicy();
    UpdateTabStops();
    ConnectHandler(c.openListPicture, &PictureButton::clicked, this, &LinkPanel::OnOpenListClicked);
    ConnectHandler(c.closeListPicture, &PictureButton::clicked, this,
                   &LinkPanel::OnCloseListClicked);
    ConnectHandler(c.list, &LinkListView::DoubleClicked, this, &LinkPanel::OnListDoubleClicked);
    ConnectHandler(c.list, &LinkListView::KeyPressed, this, &LinkPanel::OnListKeyPressed);
    ConnectHandler(c.list, &LinkListView::KeyReleased, this, &LinkPanel::OnListKeyReleased);
    ConnectHandler(c.list, &LinkListView::FocusLeft, this, [this] { enterPrepared_ = false; });
    ConnectHandler(c.deleteLinkButton, &FlatButton::clicked, this, &LinkPanel::OnDeleteLinkClicked);
    ConnectHandler(c.editLinkButton, &FlatButton::clicked, this, &LinkPanel::OnEditLinkClicked);
    ForwardSignal(c.addLinkPicture, &PictureButton::clicked, this, &LinkPanel::AddRequested);
    ConnectHandler(c.searchField, &QLineEdit::textChanged, this, &LinkPanel::OnSearchChanged);
    listKeeper_->OnChangedOutside([this] { RunHandler([this] { OnListFileChanged(); }); });
}

LinkPanel::~LinkPanel() = default;

// ---- The list and its file.

void LinkPanel::EnsureFileExists() {
    listKeeper_->EnsureExists();
}

void LinkPanel::CollapseAndReload() {
    slide_->ClipToClientArea();
    slide_->SetWidth(0);
    listKeeper_->Reload();
}

// A failed read is reported and the list still opens, as the user's answer to the dialog goes on.
void LinkPanel::ReturnFromDialog(bool mainActivated) {
    if (mainActivated) {
        slide_->ClipBeyondOpenEdge();
        RunHandler([this] { listKeeper_->Reload(); });
    }
    slide_->SetWidth(ListSlide::OpenWidth);
}

void LinkPanel::OnListFileChanged() {
    const auto lineAt = [this](int index) -> std::optional<std::string> {
        if (index < 0 || static_cast<std::size_t>(index) >= Entries().size()) return std::nullopt;
        return std::string(Entries()[static_cast<std::size_t>(index)]);
    };
    // At its old place when it is still there, else where it occurs first.
    const auto find = [this](const std::optional<std::string>& line, int was) {
        if (!line) return was;
        const auto& entries = Entries();
        if (was >= 0 && static_cast<std::size_t>(was) < entries.size() &&
            entries[static_cast<std::size_t>(was)] == *line)
            return was;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == *line) return static_cast<int>(i);
        return -1;
    };
    const int selected = SelectedIndex();
    const auto selectedLine = lineAt(selected);
    const auto editedLine = lineAt(editIndex_);
    const auto restoreLine = lineAt(restoreIndex_);
    if (!listKeeper_->Refresh()) return;
    const int nowSelected = find(selectedLine, selected);
    Select(nowSelected);
    editIndex_ = find(editedLine, editIndex_);
    restoreIndex_ = find(restoreLine, restoreIndex_);
    if (selectedLine && nowSelected < 0) selectedEntryGone_ = true;
    if (editedLine && editIndex_ < 0) editedEntryGone_ = true;
}

// When the list comes back with another program's lines, the views start over as after a
// reload, nothing selected; otherwise what was selected stays so, unless `keepSelection` is false.
void LinkPanel::ApplyChange(const store::Change& change, bool keepSelection) {
    listKeeper_->ReadDeferred();
    const int selected = SelectedIndex();
    const bool merged = listKeeper_->Save(change);
    selectedEntryGone_ = false;
    Select(keepSelection && !merged ? selected : -1);
}

int LinkPanel::SelectedIndex() const {
    return controls_.list->SelectedIndex();
}

void LinkPanel::Select(int index) {
    controls_.list->SelectIndex(index);
}

void LinkPanel::RestoreSelection() {
    Select(restoreIndex_);
}

void LinkPanel::RememberSelection() {
    restoreIndex_ = SelectedIndex();
}

const store::EntryList& LinkPanel::Entries() const {
    return listKeeper_->Entries();
}

void LinkPanel::AddEntry(std::string_view name, std::string_view target) {
    ApplyChange(store::Change::Append(store::MakeEntry(name, target)), true);
}

void LinkPanel::ReplaceEditedEntry(std::string_view name, std::string_view target) {
    listKeeper_->ReadDeferred();
    if (std::exchange(editedEntryGone_, false) && editIndex_ < 0) throw store::ListChangedError();
    if (editIndex_ < 0 || static_cast<std::size_t>(editIndex_) >= Entries().size()) return;
    ApplyChange(store::Change::Replace(static_cast<std::size_t>(editIndex_),
                                       store::MakeEntry(name, target)),
                true);
}

void LinkPanel::DeleteSelected() {
    const int selected = SelectedIndex();
    if (std::exchange(selectedEntryGone_, false) && selected < 0) throw store::ListChangedError();
    if (selected < 0) {
        ApplyChange(store::Change::None(), false);
        return;
    }
    const auto index = static_cast<std::size_t>(selected);
    listKeeper_->ReadDeferred();
    std::string deleted(index < Entries().size() ? Entries()[index] : std::string_view());
    ApplyChange(store::Change::Erase(index), false);
    deleteUndo_->Deleted(index, std::move(deleted));
}

// ---- The open and close-list buttons and the Tab chain.

// An activation from another of the program's windows leaves the list collapsed with the field
// still enabled: that list is opened too, as the open picture would.
void LinkPanel::OpenForSearch() {
    // Opening again from where a slide is goes on from there.
    const bool open = controls_.searchField->isEnabled() && slide_->Opening() &&
                      slide_->Width() >= ListSlide::OpenWidth;
    if (!open) OnOpenListClicked();
    controls_.searchField->setFocus(Qt::OtherFocusReason);
}

void LinkPanel::HideCloseListPicture() {
    HandFocus(controls_.closeListPicture, controls_.openListPicture);
    controls_.closeListPicture->hide();
    UpdateTabStops();
}

std::vector<QWidget*> LinkPanel::TabOrder() const {
    return {controls_.openListPicture, controls_.closeListPicture, controls_.list,
            controls_.searchField, controls_.addLinkPicture};
}

QWidget* LinkPanel::FirstTabStop() const {
    return controls_.closeListPicture->isVisibleTo(&window_) ? controls_.closeListPicture
                                                             : controls_.openListPicture;
}

// Qt's tab chain passes over controls without Tab in their focus policy: the open-list button
// while the close-list one lies over it, and the list while it is closed (the search field, usable
// exactly while the list is open or opening, is disabled then).
void LinkPanel::UpdateTabStops() {
    const bool closeShown = !controls_.closeListPicture->isHidden();
    controls_.openListPicture->setFocusPolicy(closeShown ? Qt::NoFocus : Qt::TabFocus);
    controls_.list->setFocusPolicy(controls_.searchField->isEnabled() ? listFocusPolicy_
                                                                      : Qt::ClickFocus);
}

QWidget* LinkPanel::ListTabStop() const {
    return controls_.list;
}

QWidget* LinkPanel::SearchTabStop() const {
    return controls_.searchField;
}

// The open and close-list buttons take turns in one place: the focus goes with the one shown.
void LinkPanel::HandFocus(QWidget* from, QWidget* to) {
    if (from->hasFocus()) to->setFocus(Qt::TabFocusReason);
}

void LinkPanel::OnOpenListClicked() {
    controls_.searchField->setEnabled(true);
    slide_->Open();
    controls_.closeListPicture->show();
    HandFocus(controls_.openListPicture, controls_.closeListPicture);
    UpdateTabStops();
}

void LinkPanel::OnCloseListClicked() {
    controls_.searchField->setEnabled(false);
    slide_->Close();
    HandFocus(controls_.closeListPicture, controls_.openListPicture);
    controls_.closeListPicture->hide();
    UpdateTabStops();
}

// ---- Launching and the list's keys.

void LinkPanel::TakeEntry(int index) {
    editIndex_ = index;
    takenEntry_ = Entries()[static_cast<std::size_t>(index)].str();
}

// Nothing reads the entry after its launch, so a hand-edited line of megabytes is not kept.
void LinkPanel::Launch() {
    shell_.ShellOpen(NativeWindowIdOf(window_), store::TargetOf(takenEntry_));
    std::string().swap(takenEntry_);
}

void LinkPanel::OnListDoubleClicked() {
    const int selected = SelectedIndex();
    if (selected < 0) return;
    slide_->SetWidth(ListSlide::OpenWidth);
    TakeEntry(selected);
    Launch();
}

void LinkPanel::OnListKeyPressed(int key) {
    if (!IsEnter(key)) return;
    const int selected = SelectedIndex();
    enterPrepared_ = selected >= 0;
    if (enterPrepared_) TakeEntry(selected);
}

void LinkPanel::OnListKeyReleased(int key) {
    if (key == Qt::Key_Delete) {
        DeleteSelected();
    } else if (key == Qt::Key_Insert) {
        restoreIndex_ = SelectedIndex();
        emit AddRequested();
    } else if (IsEnter(key)) {
        if (!enterPrepared_) return;
        enterPrepared_ = false;
        Launch();
    }
}

// ---- The buttons and the add picture.

void LinkPanel::OnDeleteLinkClicked() {
    selectedEntryGone_ = false;
    restoreIndex_ = SelectedIndex();
    emit DeleteRequested();
}

void LinkPanel::OnEditLinkClicked() {
    const int selected = SelectedIndex();
    if (selected < 0) return;
    editedEntryGone_ = false;
    restoreIndex_ = selected;
    // Read in place: nothing launches the edited entry, and a copy would keep a hand-edited line
    // of megabytes for as long as the program runs.
    editIndex_ = selected;
    std::string().swap(takenEntry_);
    const std::string entry = Entries()[static_cast<std::size_t>(selected)].str();
    emit EditRequested(store::EditableName(entry), store::EditableTarget(entry));
}

// ---- Search.

// Entry 0 is selected first, so the list scrolls to what is found from the top. Emptying the
// field runs this again for the empty text, which selects entry 0 as well.
void LinkPanel::OnSearchChanged() {
    Select(0);
    if (const auto found = store::Search(Entries(), controls_.searchField->Bytes())) {
        Select(*found);
        return;
    }
    controls_.searchField->clear();
    Select(0);
    emit NotFound();
}

}  // namespace trevalo::ui
