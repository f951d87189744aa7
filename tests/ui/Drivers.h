// Small drivers through which the widget tests reach one window each: its controls found by their
// object names, as any tool finds them, and what the window shows of its state.
#pragma once

#include <QString>

#include "store/EntryList.h"

class QLabel;
class QTimer;
class QWidget;

namespace trevalo::ui {
class Cp1251LineEdit;
class FlatButton;
class LinkEditor;
class LinkListView;
class MainWindow;
class Picture;
class PictureButton;
}  // namespace trevalo::ui

namespace trevalo::test {

class LinkPanelDriver final {
public:
    explicit LinkPanelDriver(ui::MainWindow& window) : window_(window) {}

    ui::PictureButton* OpenListPicture() const;
    ui::PictureButton* CloseListPicture() const;
    ui::PictureButton* AddLinkPicture() const;
    ui::FlatButton* DeleteLinkButton() const;
    ui::FlatButton* EditLinkButton() const;
    ui::LinkListView* List() const;
    ui::Cp1251LineEdit* SearchField() const;
    QTimer* SlideTimer() const;

    int ListWidth() const;
    int SelectedIndex() const;
    const store::EntryList& Entries() const;
    // The slide's timer runs.
    bool Sliding() const;

private:
    ui::MainWindow& window_;
};

class MainWindowDriver final {
public:
    explicit MainWindowDriver(ui::MainWindow& window) : window_(window) {}

    ui::Picture* Skin() const;
    ui::PictureButton* ClosePicture() const;
    ui::PictureButton* IndicatorPicture() const;
    ui::Picture* StatusStrip() const;
    QLabel* StatusLabel() const;
    // The quick-launch button with this caption (UTF-8); null when there is none.
    ui::FlatButton* QuickLaunchButton(const char* caption) const;
    // The drag's timer runs.
    bool Dragging() const;

private:
    ui::MainWindow& window_;
};

class LinkEditorDriver final {
public:
    explicit LinkEditorDriver(ui::LinkEditor& editor) : editor_(editor) {}

    ui::Cp1251LineEdit* NameField() const;
    ui::Cp1251LineEdit* AddressField() const;
    ui::FlatButton* ActionButton() const;
    ui::FlatButton* CloseButton() const;
    ui::Picture* Skin() const;
    // The drag's timer runs.
    bool Dragging() const;

private:
    ui::LinkEditor& editor_;
};

// A notice's or the confirmation's buttons: "Ok" or "Да" first, "Нет" second.
class NoticeDriver final {
public:
    explicit NoticeDriver(QWidget& notice) : notice_(notice) {}
    ui::FlatButton* OkButton() const { return FirstButton(); }
    ui::FlatButton* YesButton() const { return FirstButton(); }
    ui::FlatButton* NoButton() const;

private:
    ui::FlatButton* FirstButton() const;

    QWidget& notice_;
};

}  // namespace trevalo::test
