// Creation and wiring of the five windows.
#include "WindowSet.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <initializer_list>

#include "platform/WindowSystem.h"
#include "ui/common/FirstPaintWait.h"
#include "ui/common/Handlers.h"
#include "ui/common/KeyRepeat.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/LinkDrop.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"

namespace trevalo::ui {

WindowSet::WindowSet(platform::Shell& shell)
    : keyRepeat_(std::make_unique<KeyRepeat>()), main_(std::make_unique<MainWindow>(shell)) {
    // A held key acts once, in every window.
    QCoreApplication::instance()->installEventFilter(keyRepeat_.get());
    WirePanel();
    // The dialogs are not in the first frame: made after it, or before the first input to any of
    // the program's objects, so that whatever that input asks for finds them, in its order.
    dialogsPending_ = std::make_unique<FirstPaintWait>(*main_, [this] { CreateDialogs(); });
    dialogsPending_->Start();
}

void WindowSet::CreateDialogs() {
    if (DialogsCreated()) return;
    // Before the dialogs are made: nothing in their making comes back here.
    dialogsPending_->Stop();
    editor_ = std::make_unique<LinkEditor>();
    fillIn_ = std::make_unique<Notice>(Notice::Kind::FillIn);
    confirmation_ = std::make_unique<DeleteConfirmation>();
    notFound_ = std::make_unique<Notice>(Notice::Kind::NotFound);
    WireDialogs();
    MakeDialogsTransient();
}

LinkEditor& WindowSet::Editor() {
    CreateDialogs();
    return *editor_;
}

Notice& WindowSet::FillIn() {
    CreateDialogs();
    return *fillIn_;
}

DeleteConfirmation& WindowSet::Confirmation() {
    CreateDialogs();
    return *confirmation_;
}

Notice& WindowSet::NotFound() {
    CreateDialogs();
    return *notFound_;
}

// A Wayland compositor, not the program, places windows: told that the dialogs belong to the main
// window, it shows them over it instead of wherever it would put a window of their own.
void WindowSet::MakeDialogsTransient() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    main_->winId();
    for (QWidget* dialog : std::initializer_list<QWidget*>{editor_.get(), fillIn_.get(),
                                                           confirmation_.get(), notFound_.get()}) {
        dialog->winId();
        dialog->windowHandle()->setTransientParent(main_->windowHandle());
    }
}

// The watcher goes first, then the dialogs before the main window, in the reverse of their
// creation.
WindowSet::~WindowSet() = default;

LinkPanel& WindowSet::Panel() {
    return main_->Panel();
}

void WindowSet::ShowMainWindow() {
    WindowStack::Instance().Show(main_.get());
}

void WindowSet::Summon() {
    if (main_->isMinimized()) main_->showNormal();
    WindowStack::Instance().Show(main_.get());
    platform::ActivateForUser(main_->winId());
    Panel().OpenForSearch();
}

// The window that hide() activates in the dialog's place is not told by the stack: when that
// is the main window, the panel's return from the dialog does what its activation would.
void WindowSet::HideOverList(DialogWindow& dialog) {
    SkinnedWindow* activated = WindowStack::Instance().HideWithoutNotice(&dialog);
    Panel().ReturnFromDialog(activated == main_.get());
}

void WindowSet::WirePanel() {
    LinkPanel* panel = &Panel();
    ConnectHandler(panel, &LinkPanel::AddRequested, main_.get(), this, &WindowSet::OnAddRequested);
    ConnectHandler(panel, &LinkPanel::EditRequested, main_.get(), this,
                   &WindowSet::OnEditRequested);
    ConnectHandler(panel, &LinkPanel::DeleteRequested, main_.get(), this,
                   &WindowSet::OnDeleteRequested);
    ConnectHandler(panel, &LinkPanel::NotFound, main_.get(), this, &WindowSet::OnNotFound);
    ConnectHandler(&main_->Drop(), &LinkDrop::Dropped, main_.get(), this, &WindowSet::OnDropped);
}

void WindowSet::WireDialogs() {
    ConnectHandler(editor_.get(), &LinkEditor::Submitted, editor_.get(), this,
                   &WindowSet::OnEditorSubmitted);
    ConnectHandler(editor_.get(), &LinkEditor::FieldsEmpty, fillIn_.get(), this,
                   &WindowSet::OnFieldsEmpty);
    ConnectHandler(editor_.get(), &LinkEditor::CloseClicked, editor_.get(), this,
                   &WindowSet::OnEditorClosed);
    ConnectHandler(fillIn_.get(), &Notice::Acknowledged, fillIn_.get(), this,
                   &WindowSet::OnFillInAcknowledged);
    ConnectHandler(confirmation_.get(), &DeleteConfirmation::Confirmed, confirmation_.get(), this,
                   &WindowSet::OnDeleteConfirmed);
    ConnectHandler(confirmation_.get(), &DeleteConfirmation::Refused, confirmation_.get(), this,
                   &WindowSet::OnDeleteRefused);
    ConnectHandler(notFound_.get(), &Notice::Acknowledged, notFound_.get(), this,
                   &WindowSet::OnNotFoundAcknowledged);
}

// ---- What the link panel asks for.

// Insert key and add picture.
void WindowSet::OnAddRequested() {
    Editor().Open(LinkEditor::Mode::Add);
}

// The edit button: the editor's fields receive the entry's name and target.
void WindowSet::OnEditRequested(const std::string& name, const std::string& target) {
    Editor().Open(LinkEditor::Mode::Update, name, target);
}

void WindowSet::OnDeleteRequested() {
    Confirmation().Open();
}

// A drop fills the editor as the user would; of several items the first is taken, and the
// editor says so.
void WindowSet::OnDropped(const DroppedLink& link) {
    Panel().RememberSelection();
    LinkEditor& editor = Editor();
    editor.OpenToAdd(link.name, link.address);
    if (link.items > 1)
        QToolTip::showText(
            editor.mapToGlobal(QPoint(40, 60)),
            QCoreApplication::translate("trevalo::ui::WindowSet",
                                        "Перетащено ссылок: %1. В редактор взята первая.")
                .arg(link.items),
            &editor);
}

void WindowSet::OnNotFound() {
    NotFound().Open();
}

// ---- The dialogs' answers. A failed save stops the handler where it failed, dialog still open.

void WindowSet::OnFieldsEmpty() {
    fillIn_->Open();
}

// An update replaces the entry before the editor hides; an addition follows the reload on the
// return from the editor, so the new link goes after the file's current content. When another
// program has changed or removed the entry being updated, the editor closes before the error is
// shown: its entry is no longer in the reloaded list.
void WindowSet::OnEditorSubmitted(const std::string& name, const std::string& target) {
    const bool update = editor_->CurrentMode() == LinkEditor::Mode::Update;
    try {
        if (update) Panel().ReplaceEditedEntry(name, target);
    } catch (const store::ListChangedError&) {
        HideOverList(*editor_);
        editor_->ClearFields();
        throw;
    }
    HideOverList(*editor_);
    if (!update) Panel().AddEntry(name, target);
    editor_->ClearFields();
}

void WindowSet::OnEditorClosed() {
    HideOverList(*editor_);
    Panel().RestoreSelection();
    editor_->ClearFields();
}

// The editor under the notice stays open and becomes the active window again.
void WindowSet::OnFillInAcknowledged() {
    HideOverList(*fillIn_);
}

// Whatever is selected now goes. When another program has changed or removed that entry, the
// confirmation closes before the error is shown, as after a deletion.
void WindowSet::OnDeleteConfirmed() {
    try {
        Panel().DeleteSelected();
    } catch (const store::ListChangedError&) {
        Panel().HideCloseListPicture();
        HideOverList(*confirmation_);
        throw;
    }
    Panel().HideCloseListPicture();
    HideOverList(*confirmation_);
}

void WindowSet::OnDeleteRefused() {
    HideOverList(*confirmation_);
    Panel().RestoreSelection();
}

void WindowSet::OnNotFoundAcknowledged() {
    HideOverList(*notFound_);
    Panel().Select(0);
}

}  // namespace trevalo::ui
