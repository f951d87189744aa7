// The confirmation's skin, question and "Да"/"Нет" buttons; closing it answers "Нет".
#include "DeleteConfirmation.h"

#include "ui/common/FlatButton.h"

namespace trevalo::ui {

DeleteConfirmation::DeleteConfirmation() : DialogWindow(QSize(235, 124), QPoint(0, 0)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Подтверждение"));
    CentreOnDesktopWhenFirstShown();
    AddSkin(QStringLiteral(":/skins/delete-confirmation.svg"), QSize(240, 129), false);
    AddCaption(tr("Information"), {10, 16});
    AddMessage({tr("Вы действительно хотите"), tr("удалить выделенную"), tr("закладку")}, {50, 43});
    yesButton_ = AddButton("SpeedButton1", tr("Да"), {64, 88, 49, 17});
    noButton_ = AddButton("SpeedButton2", tr("Нет"), {128, 88, 49, 17});
    connect(yesButton_, &FlatButton::clicked, this, &DeleteConfirmation::Confirmed);
    connect(noButton_, &FlatButton::clicked, this, &DeleteConfirmation::Refused);
}

void DeleteConfirmation::Dismiss() {
    emit Refused();
}

// The answer that keeps the link: an Enter meant for another window deletes nothing.
QWidget* DeleteConfirmation::FirstFocus() const {
    return noButton_;
}

}  // namespace trevalo::ui
