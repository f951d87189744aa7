// The program's five windows: created in their start-up order, wired to each other, and kept
// until the program ends. The main window's link panel asks for the dialogs through its
// signals; the dialogs report the user's answers through theirs; the handlers here carry them
// out on the panel and hide the dialogs over the list.
#pragma once

#include <memory>
#include <string>

#include "platform/Shell.h"

namespace trevalo::ui {

class DeleteConfirmation;
class DialogWindow;
class FillInNotice;
class KeyRepeat;
class LinkEditor;
class LinkPanel;
class MainWindow;
class NotFoundNotice;

class WindowSet final {
public:
    // Creates the main window (which makes sure the link file exists), then the four dialogs,
    // hidden. Nothing is shown yet.
    explicit WindowSet(platform::Shell& shell);
    ~WindowSet();

    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Shows the main window; its first activation loads the list.
    void ShowMainWindow();

    // Hides `dialog` and leaves the main window's list open (LinkPanel::ReturnFromDialog).
    void HideOverList(DialogWindow& dialog);

    MainWindow& Main() { return *main_; }
    LinkEditor& Editor() { return *editor_; }
    FillInNotice& FillIn() { return *fillIn_; }
    DeleteConfirmation& Confirmation() { return *confirmation_; }
    NotFoundNotice& NotFound() { return *notFound_; }

private:
    void Wire();
    void MakeDialogsTransient();
    void OnAddRequested();
    void OnEditRequested(const std::string& name, const std::string& target);
    void OnDeleteRequested();
    void OnNotFound();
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
    std::unique_ptr<FillInNotice> fillIn_;
    std::unique_ptr<DeleteConfirmation> confirmation_;
    std::unique_ptr<NotFoundNotice> notFound_;
};

}  // namespace trevalo::ui
