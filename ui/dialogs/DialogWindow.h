// What the four dialogs share: the skinned frame with its skin picture and flat buttons. A dialog
// reports what the user chose through its signals; whoever shows it acts on them and hides it.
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

    // Shows the dialog above the program's other windows and activates it.
    void Open();

protected:
    // The skin picture at 0,0 (a notice's skin takes no mouse events).
    Picture* AddSkin(const QString& resource, QSize size, bool takesMouse);
    FlatButton* AddButton(const char* objectName, const QString& caption, QRect geometry);
};

}  // namespace trevalo::ui
