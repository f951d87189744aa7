// The dialogs' shared closing sequence.
#include "DialogWindow.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/WindowStack.h"
#include "ui/main/TForm1.h"

namespace trevalo::ui {

void DialogWindow::HideOverList() {
    if (Form1) Form1->SetMenuWidth(222);
    WindowStack::Instance().Hide(this);
    if (Form1) Form1->SetMenuWidth(200);
}

Picture* DialogWindow::AddSkin(const QString& resource, QSize size, bool takesMouse) {
    auto* skin = new Picture(resource, this);
    skin->setObjectName(QStringLiteral("Image1"));
    skin->setGeometry(QRect(QPoint(0, 0), size));
    skin->setAttribute(Qt::WA_TransparentForMouseEvents, !takesMouse);
    return skin;
}

FlatButton* DialogWindow::AddButton(const char* name, const QString& caption, QRect geometry) {
    auto* button = new FlatButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

}  // namespace trevalo::ui
