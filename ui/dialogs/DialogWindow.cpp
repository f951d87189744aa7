// The dialogs' shared frame.
#include "DialogWindow.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/Placement.h"
#include "ui/common/WindowStack.h"

namespace trevalo::ui {

void DialogWindow::Open() {
    WindowStack::Instance().Show(this);
}

Picture* DialogWindow::AddSkin(const QString& resource, QSize size, bool takesMouse) {
    auto* skin = new Picture(resource, this);
    skin->setObjectName(QStringLiteral("Image1"));
    skin->setGeometry(QRect(QPoint(0, 0), size));
    skin->setAttribute(Qt::WA_TransparentForMouseEvents, !takesMouse);
    return skin;
}

FlatButton* DialogWindow::AddButton(const char* objectName, const QString& caption,
                                    QRect geometry) {
    return Place<FlatButton>(this, objectName, geometry, caption);
}

}  // namespace trevalo::ui
