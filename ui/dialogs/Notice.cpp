// The notices' skins, places and messages; closing a notice answers "Ok".
#include "Notice.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"

namespace trevalo::ui {
namespace {

struct Layout {
    const char* objectName;
    QSize clientSize;
    QPoint place;  // (0, 0): centred on the desktop when first shown
    const char* skin;
    QSize skinSize;
    QPoint messageBaseline;
    QRect okGeometry;
};

const Layout& LayoutOf(Notice::Kind kind) {
    static const Layout fillIn{
        .objectName = "Form3",
        .clientSize = {220, 122},
        .place = {0, 0},
        .skin = "fill-in-notice",
        .skinSize = {227, 129},
        .messageBaseline = {50, 43},
        .okGeometry = {88, 88, 57, 22},
    };
    static const Layout notFound{
        .objectName = "Form5",
        .clientSize = {206, 124},
        .place = {510, 421},
        .skin = "not-found-notice",
        .skinSize = {209, 129},
        .messageBaseline = {50, 47},
        .okGeometry = {80, 80, 57, 22},
    };
    return kind == Notice::Kind::FillIn ? fillIn : notFound;
}

}  // namespace

Notice::Notice(Kind kind) : DialogWindow(LayoutOf(kind).clientSize, LayoutOf(kind).place) {
    const Layout& layout = LayoutOf(kind);
    setObjectName(QLatin1String(layout.objectName));
    setWindowTitle(tr("Сообщение"));
    if (layout.place.isNull()) CentreOnDesktopWhenFirstShown();
    AddSkin(QStringLiteral(":/skins/%1.svg").arg(QLatin1String(layout.skin)), layout.skinSize,
            false);
    AddCaption({10, 16});
    //: Shown in three short lines, broken where the line breaks are; each must fit the notice.
    const QString fillIn = tr("Введите имя закладки и\nадрес или нажмите\nкнопку закрыть");
    //: Shown in two short lines, broken where the line break is; each must fit the notice.
    const QString notFound = tr("Запрос не\nсоответствует");
    AddMessage((kind == Kind::FillIn ? fillIn : notFound).split(u'\n'), layout.messageBaseline);
    okButton_ = AddButton("SpeedButton1", tr("Ok"), layout.okGeometry);
    ForwardSignal(okButton_, &FlatButton::clicked, this, &Notice::Acknowledged);
}

void Notice::Dismiss() {
    emit Acknowledged();
}

QWidget* Notice::FirstFocus() const {
    return okButton_;
}

}  // namespace trevalo::ui
