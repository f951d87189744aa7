// What the four dialogs share: the skinned frame with its skin picture and flat buttons, and their
// keys. A dialog reports what the user chose through its signals; whoever shows it acts on them
// and hides it. Escape and the window manager's close (Alt+F4) give the dialog's "no" answer
// (its close, "Ok" or "Нет"), so the dialog is never left without its answer having been carried
// out.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "ui/common/SkinnedWindow.h"

class QLabel;

namespace trevalo::ui {

class FlatButton;
class Picture;

class DialogWindow : public SkinnedWindow {
    Q_OBJECT
public:
    using SkinnedWindow::SkinnedWindow;

    // Shows the dialog above the program's other windows and activates it, with the focus on its
    // first control.
    void Open();

    QAccessible::Role AccessibleRole() const override { return QAccessible::Dialog; }

protected:
    // Reports the "no" answer through the same signal as the control that gives it.
    virtual void Dismiss() = 0;
    // The control that has the focus when the dialog opens.
    virtual QWidget* FirstFocus() const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The skin picture at 0,0 (a notice's skin takes no mouse events).
    Picture* AddSkin(const QString& resource, QSize size, bool takesMouse);
    FlatButton* AddButton(const char* objectName, const QString& caption, QRect geometry);
    // A notice's caption "Information" in its title bar, white and bold, standing on `baseline`.
    QLabel* AddCaption(QPoint baseline);
    // A notice's message, in the skin's face and colour, one line each, the first standing on
    // `firstBaseline`. Screen readers read it as one sentence.
    QLabel* AddMessage(const QStringList& lines, QPoint firstBaseline);
};

}  // namespace trevalo::ui
