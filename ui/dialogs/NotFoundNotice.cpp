// The not-found notice.
#include "NotFoundNotice.h"

#include "ui/common/FlatButton.h"

namespace trevalo::ui {

NotFoundNotice::NotFoundNotice() : DialogWindow(QSize(206, 124), QPoint(510, 421)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Information"));
    AddSkin(QStringLiteral(":/skins/not-found-notice.svg"), QSize(209, 129), false);
    okButton_ = AddButton("SpeedButton1", QStringLiteral("Ok"), {80, 80, 57, 22});
    connect(okButton_, &FlatButton::clicked, this, &NotFoundNotice::Acknowledged);
}

}  // namespace trevalo::ui
