// The not-found notice.
#include "TForm5.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/main/TForm1.h"

namespace trevalo::ui {

// Shows a one-button notice, placed by fixed coordinates rather than centred, whose Ok hides it
// and moves the selection to the first entry.
TForm5* Form5 = nullptr;

TForm5::TForm5() : DialogWindow(QSize(206, 124), QPoint(510, 421)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Information"));
    Image1 = AddSkin(QStringLiteral(":/skins/not-found-notice.svg"), QSize(209, 129), false);
    SpeedButton1 = AddButton("SpeedButton1", QStringLiteral("Ok"), {80, 80, 57, 22});
    connect(SpeedButton1, &FlatButton::clicked, this, Guarded(this, &TForm5::SpeedButton1Click));
}

void TForm5::SpeedButton1Click() {
    HideOverList();
    // Hiding comes first: a reload on the way back would clear this selection.
    Form1->SelectIndex(0);
}

}  // namespace trevalo::ui
