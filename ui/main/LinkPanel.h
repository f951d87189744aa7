// The working half of the main window, as a controller: it maps the clicks and keys on the link
// panel's controls to the list's slide, to the link list and its file, to launches, and to the
// signals by which it asks for the editor and the notices. Every change a user makes is saved at
// once.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LinkPanelControls.h"
#include "platform/Shell.h"
#include "store/LinkFile.h"

class QWidget;

namespace trevalo::ui {

class DeleteUndo;
class LinkListKeeper;
class ListSlide;
class SkinnedWindow;

class LinkPanel final : public QObject {
    Q_OBJECT
public:
    // Places the panel's controls on `window`, which also owns the targets launched from it.
    LinkPanel(SkinnedWindow& window, platform::Shell& shell);
    ~LinkPanel() override;

    // Creates the link file, empty, when it is missing.
    void EnsureFileExists();
    // Activation came to the main window from another of the program's windows (by a click or
    // the window system): the list is clipped to its client area as it is now, collapsed, and
    // read again (see LinkListKeeper::Reload).
    void CollapseAndReload();
    // A dialog over the list has been hidden: when that made the main window active again
    // (`mainActivated`), the list is read again, nothing selected; either way it is left open, at
    // its full width with straight right corners.
    void ReturnFromDialog(bool mainActivated);

    // -1 when nothing is selected; selecting an index outside the list selects nothing.
    int SelectedIndex() const;
    void Select(int index);
    // Selects what was selected when the editor or the delete confirmation was last asked for
    // by the Insert key or a button.
    void RestoreSelection();
    // What is selected now is what RestoreSelection selects, as when the Insert key opens the
    // editor.
    void RememberSelection();
    const store::EntryList& Entries() const;

    // One per change a user makes; each saves the list. When another program has changed the
    // file since it was read, the change is made to the file as it is now and the list shows the
    // result, nothing selected; when the entry to replace or delete is no longer there, nothing
    // is written, the list is reloaded and store::ListChangedError is thrown.
    void AddEntry(std::string_view name, std::string_view target);
    // Replaces the entry last launched or edited; nothing, not even the save, when that index is
    // no longer in the list.
    void ReplaceEditedEntry(std::string_view name, std::string_view target);
    // Saves also when nothing was selected and so nothing deleted. Ctrl+Z puts the link back.
    void DeleteSelected();

    // Opens the list unless it is open or opening (also one collapsed by an activation), and puts
    // the focus into the search field.
    void OpenForSearch();

    // The open-list picture shows again in place of the close-list picture (the list itself and
    // its slide are left as they are).
    void HideCloseListPicture();

    // The panel's controls in the window's tab order, as they lie: the open- and close-list
    // buttons (one of them shown), the list, the search field and the add picture.
    std::vector<QWidget*> TabOrder() const;
    // The shown one of the open- and close-list buttons.
    QWidget* FirstTabStop() const;
    // Tab and Shift+Tab in the search field go back to the list, as does the focus when the
    // closing list disables the field.
    QWidget* ListTabStop() const;
    QWidget* SearchTabStop() const;

signals:
    // The editor is wanted: empty, to add a link, or filled with a link's name and target (as
    // stored, Windows-1251) to update it.
    void AddRequested();
    void EditRequested(const std::string& name, const std::string& target);
    void DeleteRequested();
    // The search text matched no link (the field has been emptied).
    void NotFound();

private:
    Qt::FocusPolicy listFocusPolicy_ = Qt::StrongFocus;
    void OnOpenListClicked();
    void OnCloseListClicked();
    void OnListDoubleClicked();
    void OnListKeyPressed(int key);
    void OnListKeyReleased(int key);
    void OnDeleteLinkClicked();
    void OnEditLinkClicked();
    void OnSearchChanged();
    // The file changed while the window is shown: the list is read again, and what the user
    // chose (the selection, the entry an open editor or confirmation is about) is found again by
    // its line.
    void OnListFileChanged();

    static void HandFocus(QWidget* from, QWidget* to);
    void UpdateTabStops();
    void ApplyChange(const store::Change& change, bool keepSelection);
    // The entry at `index` becomes the one a later update replaces.
    void TakeEntry(int index);
    void Launch();

    SkinnedWindow& window_;
    platform::Shell& shell_;
    LinkPanelControls controls_;
    std::unique_ptr<ListSlide> slide_;
    std::unique_ptr<LinkListKeeper> listKeeper_;
    DeleteUndo* deleteUndo_;

    // The entry last launched or edited (which an update replaces), and the selection to restore
    // when a dialog is cancelled.
    int editIndex_ = 0;
    int restoreIndex_ = 0;
    std::string takenEntry_;
    // An Enter key-down in the list took an entry that its key-up may launch.
    bool enterPrepared_ = false;
    // A reading of the file while the window was shown removed the selected entry (which the
    // confirmation deletes), or the one the editor updates.
    bool selectedEntryGone_ = false;
    bool editedEntryGone_ = false;
};

}  // namespace trevalo::ui
