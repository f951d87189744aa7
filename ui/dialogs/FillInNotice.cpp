// The fill-in notice's skin, message and "Ok" button; closing it answers "Ok".
#include "FillInNotice.h"

#include "ui/common/FlatButton.h"

namespace trevalo::ui {

// Shows a three-line message with one button; the click and Dismiss both emit Acknowledged, so the
// receiver handles a single signal and hides the notice.
FillInNotice::FillInNotice() : DialogWindow(QSize(220, 122), QPoint(0, 0)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Сообщение"));
    CentreOnDesktopWhenFirstShown();
    AddSkin(QStringLiteral(":/skins/fill-in-notice.svg"), QSize(227, 129), false);
    AddCaption(tr("Information"), {10, 16});
    // At a pitch of 14 pixels the baselines fall at 43, 57 and 71, above the button's top at 88.
    AddMessage({tr("Введите имя закладки и"), tr("адрес или нажмите"), tr("кнопку закрыть")},
               {50, 43});
    okButton_ = AddButton("SpeedButton1", tr("Ok"), {88, 88, 57, 22});
    connect(okButton_, &FlatButton::clicked, this, &FillInNotice::Acknowledged);
}

void FillInNotice::Dismiss() {
    emit Acknowledged();
}

QWidget* FillInNotice::FirstFocus() const {
    return okButton_;
}

}  // namespace trevalo::ui
