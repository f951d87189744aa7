// The empty-fields notice.
#include "TForm3.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"

namespace trevalo::ui {

TForm3* Form3 = nullptr;

TForm3::TForm3() : DialogWindow(QSize(220, 122), QPoint(0, 0)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Information"));
    CentreOnDesktopWhenFirstShown();
    Image1 = AddSkin(QStringLiteral(":/skins/fill-in-notice.svg"), QSize(227, 129), false);
    SpeedButton1 = AddButton("SpeedButton1", QStringLiteral("Ok"), {88, 88, 57, 22});
    connect(SpeedButton1, &FlatButton::clicked, this, Guarded(this, &TForm3::SpeedButton1Click));
}

// The editor under the notice stays open and becomes the active window again.
void TForm3::SpeedButton1Click() {
    HideOverList();
}

}  // namespace trevalo::ui
