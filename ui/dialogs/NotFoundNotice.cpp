// The not-found notice's skin, message and "Ok" button; closing it answers "Ok".
#include "NotFoundNotice.h"

#include "ui/common/FlatButton.h"

namespace trevalo::ui {

// Shows a two-line message at the fixed place 510,421 instead of centring itself; the click and
// Dismiss both end in Acknowledged, and hiding is left to the receiver.
NotFoundNotice::NotFoundNotice() : DialogWindow(QSize(206, 124), QPoint(510, 421)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(tr("Сообщение"));
    AddSkin(QStringLiteral(":/skins/not-found-notice.svg"), QSize(209, 129), false);
    AddCaption(tr("Information"), {10, 16});
    // Baselines at 47 and 61 stay above the button's top at 80.
    AddMessage({tr("Запрос не"), tr("соответствует")}, {50, 47});
    okButton_ = AddButton("SpeedButton1", tr("Ok"), {80, 80, 57, 22});
    connect(okButton_, &FlatButton::clicked, this, &NotFoundNotice::Acknowledged);
}

void NotFoundNotice::Dismiss() {
    emit Acknowledged();
}

QWidget* NotFoundNotice::FirstFocus() const {
    return okButton_;
}

}  // namespace trevalo::ui
