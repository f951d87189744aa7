// The main window: the skinned frame with its dragging and close picture, the sliding link panel
// with its keys, buttons and search field, the quick-launch buttons and the connection indicator.
#pragma once

#include <QRegion>
#include <string>

#include "platform/Shell.h"
#include "store/LinkFile.h"
#include "ui/common/SkinnedWindow.h"

class QLabel;
class QTimer;

namespace trevalo::ui {

class AnsiLineEdit;
class EntryListModel;
class FlatButton;
class LinkListView;
class Picture;

class TForm1 final : public SkinnedWindow {
    Q_OBJECT
public:
    explicit TForm1(platform::Shell& shell);
    ~TForm1() override;

    // Controls, in the order they are stacked (later ones on top).
    Picture* Image1;
    Picture* Rbutton;
    Picture* LButton;
    Picture* Image2;
    QLabel* Label1;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
    FlatButton* SpeedButton3;
    FlatButton* SpeedButton4;
    Picture* Image3;
    FlatButton* SpeedButton5;
    FlatButton* SpeedButton6;
    Picture* Image4;
    Picture* slide;
    QLabel* Label2;
    FlatButton* SpeedButton7;
    LinkListView* menu;
    AnsiLineEdit* Edit;
    QTimer* Timer1;
    QTimer* Timer2;

    // Shared with the dialogs: the entry last launched or edited (which the editor's update mode
    // replaces) and the selection to restore when a dialog is cancelled.
    int EditIndex = 0;
    int RestoreIndex = 0;
    // 1 while the list slides open, 0 while it slides closed.
    int MenuOpening = 0;
    std::string CurrentEntry;
    std::string TargetText;
    QRegion ListRegion;
    int DragOffsetX = 0;
    int DragOffsetY = 0;

    // What the dialogs do with the list.
    int MenuWidth() const;
    void SetMenuWidth(int width);
    int SelectedIndex() const;
    void SelectIndex(int index);
    const store::EntryList& Entries() const;
    void AppendEntry(std::string_view entry);
    // Nothing happens for an index outside the list.
    bool ReplaceEntry(int index, std::string_view entry);
    // Nothing happens when nothing is selected; afterwards nothing is selected.
    void DeleteSelected();
    void SaveList();

    // Handlers.
    void FormCreate();
    void FormActivate();
    void Image1MouseDown();
    void Timer2Timer();
    void Image1MouseUp();
    void Image2MouseDown();
    void Image2MouseUp(Qt::MouseButton button);
    void RbuttonClick();
    void LButtonClick();
    void Timer1Timer();
    void menuDblClick();
    void menuKeyDown(int key);
    void menuKeyUp(int key);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void Image3MouseDown();
    void Image3MouseUp(Qt::MouseButton button);
    void Image4MouseDown();
    void Image4MouseUp(Qt::MouseButton button);
    void EditChange();

    void OnActivatedFromOwnWindow() override { FormActivate(); }

    platform::NativeWindowId Owner();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowEditorForAdd();
    void RebuildListRegion();
    void LaunchFixed(platform::FixedTarget target);

    platform::Shell& shell_;
    store::LinkFile file_;
    EntryListModel* model_;
    // An Enter key-down in the list took an entry that its key-up may launch.
    bool enterPrepared_ = false;
};

extern TForm1* Form1;

}  // namespace trevalo::ui
