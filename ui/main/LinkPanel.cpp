#include "LinkPanel.h"

#include <optional>
#include <utility>

#include "EntryListModel.h"
#include "LinkListFile.h"
#include "LinkListView.h"
#include "ListSlide.h"
#include "NativeWindow.h"
#include "store/Entry.h"
#include "store/Search.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/common/Keys.h"
#include "ui/common/Picture.h"
#include "ui/common/SkinnedWindow.h"

namespace trevalo::ui {
LinkPanel::LinkPanel(SkinnedWindow& window, platform::Shell& shell)
    : window_(window),
      shell_(shell),
      controls_(LinkPanelControls::PlaceOn(window)),
      slide_(std::make_unique<ListSlide>(*controls_.list, window)),
      listFile_(std::make_unique<LinkListFile>(*controls_.model, window)) {
    const LinkPanelControls& c = controls_;
    connect(c.openListPicture, &Picture::Click, this, Guarded(this, &LinkPanel::OnOpenListClicked));
    connect(c.closeListPicture, &Picture::Click, this,
            Guarded(this, &LinkPanel::OnCloseListClicked));
    connect(c.list, &LinkListView::DoubleClicked, this,
            Guarded(this, &LinkPanel::OnListDoubleClicked));
    connect(c.list, &LinkListView::KeyPressed, this, Guarded(this, &LinkPanel::OnListKeyPressed));
    connect(c.list, &LinkListView::KeyReleased, this, Guarded(this, &LinkPanel::OnListKeyReleased));
    connect(c.list, &LinkListView::FocusLeft, this, [this] { enterPrepared_ = false; });
    connect(c.deleteLinkButton, &FlatButton::clicked, this,
            Guarded(this, &LinkPanel::OnDeleteLinkClicked));
    connect(c.editLinkButton, &FlatButton::clicked, this,
            Guarded(this, &LinkPanel::OnEditLinkClicked));
    connect(c.addLinkPicture, &Picture::MouseDown, this,
            Guarded(this, &LinkPanel::OnAddLinkPressed));
    connect(c.addLinkPicture, &Picture::MouseUp, this,
            Guarded(this, &LinkPanel::OnAddLinkReleased));
    connect(c.searchField, &QLineEdit::textChanged, this,
            Guarded(this, &LinkPanel::OnSearchChanged));
    listFile_->OnChangedOutside([this] { RunHandler([this] { OnListFileChanged(); }); });
}

LinkPanel::~LinkPanel() = default;

// ---- The list and its file.

void LinkPanel::EnsureFileExists() {
    listFile_->EnsureExists();
}

void LinkPanel::CollapseAndReload() {
    slide_->ClipToClientArea();
    slide_->SetWidth(0);
    listFile_->Reload();
}

// A failed read is reported and the list still opens, as the user's answer to the dialog goes on.
void LinkPanel::ReturnFromDialog(bool mainActivated) {
    if (mainActivated) {
        slide_->ClipBeyondOpenEdge();
        RunHandler([this] { listFile_->Reload(); });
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
    if (!listFile_->Refresh()) return;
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
    listFile_->ReadDeferred();
    const int selected = SelectedIndex();
    const bool merged = listFile_->Save(change);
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

const store::EntryList& LinkPanel::Entries() const {
    return listFile_->Entries();
}

void LinkPanel::AddEntry(std::string_view name, std::string_view target) {
    ApplyChange(store::Change::Append(store::MakeEntry(name, target)), true);
}

void LinkPanel::ReplaceEditedEntry(std::string_view name, std::string_view target) {
    listFile_->ReadDeferred();
    if (std::exchange(editedEntryGone_, false) && editIndex_ < 0) throw store::ListChangedError();
    if (editIndex_ < 0 || static_cast<std::size_t>(editIndex_) >= Entries().size()) return;
    ApplyChange(store::Change::Replace(static_cast<std::size_t>(editIndex_),
                                       store::MakeEntry(name, target)),
                true);
}

void LinkPanel::DeleteSelected() {
    const int selected = SelectedIndex();
    if (std::exchange(selectedEntryGone_, false) && selected < 0) throw store::ListChangedError();
    ApplyChange(selected >= 0 ? store::Change::Erase(static_cast<std::size_t>(selected))
                              : store::Change::None(),
                false);
}

// ---- The pills and the Tab chain.

void LinkPanel::HideCloseListPicture() {
    HandFocus(controls_.closeListPicture, controls_.openListPicture);
    controls_.closeListPicture->hide();
}

std::vector<QWidget*> LinkPanel::ListTabStops() const {
    std::vector<QWidget*> stops{controls_.closeListPicture->isVisibleTo(&window_)
                                    ? controls_.closeListPicture
                                    : controls_.openListPicture};
    // The search field is usable exactly while the list is open or opening.
    if (controls_.searchField->isEnabled()) {
        stops.push_back(controls_.list);
        stops.push_back(controls_.searchField);
    }
    return stops;
}

QWidget* LinkPanel::AddTabStop() const {
    return controls_.addLinkPicture;
}

QWidget* LinkPanel::ListTabStop() const {
    return controls_.list;
}

QWidget* LinkPanel::SearchTabStop() const {
    return controls_.searchField;
}

// The two pills take turns in one place: the focus goes with the one shown.
void LinkPanel::HandFocus(QWidget* from, QWidget* to) {
    if (from->hasFocus()) to->setFocus(Qt::TabFocusReason);
}

void LinkPanel::OnOpenListClicked() {
    controls_.searchField->setEnabled(true);
    slide_->Open();
    controls_.closeListPicture->show();
    HandFocus(controls_.openListPicture, controls_.closeListPicture);
}

void LinkPanel::OnCloseListClicked() {
    controls_.searchField->setEnabled(false);
    slide_->Close();
    HandFocus(controls_.closeListPicture, controls_.openListPicture);
    controls_.closeListPicture->hide();
}

// ---- Launching and the list's keys.

void LinkPanel::TakeEntry(int index) {
    editIndex_ = index;
    takenEntry_ = Entries()[static_cast<std::size_t>(index)];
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
    const std::string_view entry = Entries()[static_cast<std::size_t>(selected)];
    emit EditRequested(store::EditableName(entry), store::EditableTarget(entry));
}

void LinkPanel::OnAddLinkPressed() {
    controls_.addLinkPicture->PressLook();
}

void LinkPanel::OnAddLinkReleased(Qt::MouseButton button) {
    if (!controls_.addLinkPicture->ReleaseLook(button)) return;
    emit AddRequested();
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
