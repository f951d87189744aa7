// What the four dialogs share: the skinned frame, showing through the window stack, and the
// closing sequence that leaves the main window's list open and freshly loaded.
#pragma once

#include <QRect>
#include <QString>

#include "ui/common/SkinnedWindow.h"

namespace trevalo::ui {

class FlatButton;
class Picture;

class DialogWindow : public SkinnedWindow {
    Q_OBJECT
public:
    using SkinnedWindow::SkinnedWindow;

    // List width 222; hide (which activates the topmost remaining window: when that is the main
    // window, it collapses and reloads the list); list width 200.
    void HideOverList();

protected:
    // The skin picture `Image1` at 0,0 (a notice's skin takes no mouse events).
    Picture* AddSkin(const QString& resource, QSize size, bool takesMouse);
    FlatButton* AddButton(const char* name, const QString& caption, QRect geometry);
};

}  // namespace trevalo::ui
