// The confirmation's skin, question and "Да"/"Нет" buttons; closing it answers "Нет".
#include "DeleteConfirmation.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"

namespace trevalo::ui {

DeleteConfirmation::DeleteConfirmation() : DialogWindow(QSize(235, 124), QPoint(0, 0)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Подтверждение"));
    CentreOnDesktopWhenFirstShown();
    AddSkin(QStringLiteral(":/skins/delete-confirmation.svg"), QSize(240, 129), false);
    AddCaption({10, 16});
    //: Shown in three short lines, broken where the line breaks are; each must fit the window.
    AddMessage(tr("Вы действительно хотите\nудалить выделенную\nзакладку").split(u'\n'), {50, 43});
    yesButton_ = AddButton("SpeedButton1", tr("Да"), {64, 88, 49, 17});
    noButton_ = AddButton("SpeedButton2", tr("Нет"), {128, 88, 49, 17});
    ForwardSignal(yesButton_, &FlatButton::clicked, this, &DeleteConfirmation::Confirmed);
    ForwardSignal(noButton_, &FlatButton::clicked, this, &DeleteConfirmation::Refused);
}

void DeleteConfirmation::Dismiss() {
    emit Refused();
}

// The answer that keeps the link: an Enter meant for another window deletes nothing.
QWidget* DeleteConfirmation::FirstFocus() const {
    return noButton_;
}

}  // namespace trevalo::ui
