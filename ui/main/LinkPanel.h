// The working half of the main window: the list of links sliding open and closed, its keys and
// double click, the search field and the list's type-ahead, the pictures and buttons that add,
// edit and delete links, and the link file behind it all. The list is saved after every change
// and collapsed whenever the main window is activated from another of the program's windows,
// and then also read from the file again when another program may have written it. What needs a
// dialog is asked for through the signals.
#pragma once

#include <QObject>
#include <QRegion>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Shell.h"
#include "store/LinkFile.h"

class QTimer;
class QWidget;

namespace trevalo::test {
class LinkPanelDriver;
}

namespace trevalo::ui {

class AnsiLineEdit;
class EntryListModel;
class FlatButton;
class LinkListView;
class Picture;
class SkinnedWindow;

class LinkPanel final : public QObject {
    Q_OBJECT
public:
    // Places the panel's controls on `window`, which also owns the targets launched from it.
    LinkPanel(SkinnedWindow& window, platform::Shell& shell);
    ~LinkPanel() override;

    // The list's width when open.
    static constexpr int OpenWidth = 200;

    // Creates the link file, empty, when it is missing.
    void EnsureFileExists();
    // Activation came to the main window from another of the program's windows: the list's
    // rounded clip is rebuilt, the list collapsed and loaded from the file (read again only when
    // the file may differ from the list). A window not yet on screen is loaded once it has been
    // painted, or at the first input to the program before that.
    void Reload();

    int ListWidth() const;
    void SetListWidth(int width);
    // -1 when nothing is selected; selecting an index outside the list selects nothing.
    int SelectedIndex() const;
    void Select(int index);
    // Selects what was selected when the editor or the delete confirmation was last asked for
    // by the Insert key or a button.
    void RestoreSelection();
    const store::EntryList& Entries() const;

    // One per change a user makes; each saves the list. When another program has changed the
    // file since it was read, the change is made to the file as it is now and the list shows the
    // result, nothing selected; when the entry to replace or delete is no longer there, nothing
    // is written, the list is reloaded and store::ListChangedError is thrown.
    void AddEntry(std::string_view name, std::string_view target);
    // Replaces the entry last launched or edited; nothing, not even the save, when that index is
    // no longer in the list.
    void ReplaceEditedEntry(std::string_view name, std::string_view target);
    // Saves also when nothing was selected and so nothing deleted.
    void DeleteSelected();

    // The open-list picture shows again in place of the close-list picture (the list itself and
    // its slide are left as they are).
    void HideCloseListPicture();

    // The panel's stops in the window's Tab chain, in their visible order: the list's pill and,
    // while the list is open, the list and the search field; then the add picture.
    std::vector<QWidget*> ListTabStops() const;
    QWidget* AddTabStop() const;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void LoadPending();

    void OnOpenListClicked();
    void OnCloseListClicked();
    void OnSlideTick();
    void OnListDoubleClicked();
    void OnListKeyPressed(int key);
    void OnListKeyReleased(int key);
    void OnDeleteLinkClicked();
    void OnEditLinkClicked();
    void OnAddLinkPressed();
    void OnAddLinkReleased(Qt::MouseButton button);
    void OnSearchChanged();

    static void HandFocus(QWidget* from, QWidget* to);
    void Commit(const store::Change& change, bool keepSelection);
    void RebuildListRegion();
    void ClipList(QSize size);
    int ClientHeight() const;
    // The entry at `index` becomes the one a later update replaces.
    void TakeEntry(int index);
    void Launch();

    SkinnedWindow& window_;
    platform::Shell& shell_;
    store::LinkFile file_;
    EntryListModel* model_;
    Picture* openListPicture_;
    Picture* closeListPicture_;
    Picture* addLinkPicture_;
    FlatButton* deleteLinkButton_;
    FlatButton* editLinkButton_;
    LinkListView* list_;
    AnsiLineEdit* searchField_;
    QTimer* slideTimer_;

    // The entry last launched or edited (which an update replaces), and the selection to restore
    // when a dialog is cancelled.
    int EditIndex = 0;
    int RestoreIndex = 0;
    // 1 while the list slides open, 0 while it slides closed.
    int MenuOpening = 0;
    std::string CurrentEntry;
    std::string TargetText;
    QRegion ListRegion;
    // The window was activated before it was first painted; the list is read after that paint.
    bool loadPending_ = false;
    // An Enter key-down in the list took an entry that its key-up may launch.
    bool enterPrepared_ = false;

    friend class test::LinkPanelDriver;
};

}  // namespace trevalo::ui
