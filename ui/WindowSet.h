// The program's five windows: created in their start-up order, wired to each other, and kept
// until the program ends. The four dialogs are made after the main window's first paint, so that
// the first frame waits only for what it shows. The main window's link panel asks for the dialogs
// through its signals; the dialogs report the user's answers through theirs; the handlers here
// carry them out on the panel and hide the dialogs over the list.
#pragma once

#include <memory>
#include <string>

#include "platform/Shell.h"

namespace trevalo::ui {

class DeleteConfirmation;
class DialogWindow;
struct DroppedLink;
class FirstPaintWait;
class KeyRepeat;
class LinkEditor;
class LinkPanel;
class MainWindow;
class Notice;

class WindowSet final {
public:
    // Creates the main window (which makes sure the link file exists). The four dialogs follow,
    // hidden, right after the main window's first paint, or before the first input reaches the
    // program, or when first asked for, whichever comes first; input never finds them missing.
    // Nothing is shown yet.
    explicit WindowSet(platform::Shell& shell);
    ~WindowSet();

    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Shows the main window; its first activation loads the list.
    void ShowMainWindow();
    // Brings the main window to the front and activates it, with the list open and the focus in
    // the search field, as the user's click on the open picture and into the field would.
    void Summon();

    // Hides `dialog` and leaves the main window's list open (LinkPanel::ReturnFromDialog).
    void HideOverList(DialogWindow& dialog);

    MainWindow& Main() { return *main_; }
    // The dialogs, created first when they do not exist yet.
    LinkEditor& Editor();
    Notice& FillIn();
    DeleteConfirmation& Confirmation();
    Notice& NotFound();

    // Whether the dialogs exist yet.
    bool DialogsCreated() const { return editor_ != nullptr; }

    // Creates the four dialogs in their order, unless they exist.
    void CreateDialogs();

private:
    void WirePanel();
    void WireDialogs();
    void MakeDialogsTransient();
    void OnAddRequested();
    void OnEditRequested(const std::string& name, const std::string& target);
    void OnDeleteRequested();
    void OnNotFound();
    void OnDropped(const DroppedLink& link);
    void OnFieldsEmpty();
    void OnEditorSubmitted(const std::string& name, const std::string& target);
    void OnEditorClosed();
    void OnFillInAcknowledged();
    void OnDeleteConfirmed();
    void OnDeleteRefused();
    void OnNotFoundAcknowledged();

    LinkPanel& Panel();

    std::unique_ptr<KeyRepeat> keyRepeat_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<LinkEditor> editor_;
    std::unique_ptr<Notice> fillIn_;
    std::unique_ptr<DeleteConfirmation> confirmation_;
    std::unique_ptr<Notice> notFound_;
    // Watches for the first paint and the first input while the dialogs do not exist.
    std::unique_ptr<FirstPaintWait> dialogsPending_;
};

}  // namespace trevalo::ui
