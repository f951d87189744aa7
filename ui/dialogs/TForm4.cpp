// The delete confirmation.
#include "TForm4.h"

#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/main/TForm1.h"

namespace trevalo::ui {

// Asks for a yes or no before a deletion; both answers work on the list through Form1 and hide
// this dialog, but in opposite orders.
TForm4* Form4 = nullptr;

TForm4::TForm4() : DialogWindow(QSize(235, 124), QPoint(0, 0)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Information"));
    CentreOnDesktopWhenFirstShown();
    Image1 = AddSkin(QStringLiteral(":/skins/delete-confirmation.svg"), QSize(240, 129), false);
    SpeedButton1 = AddButton("SpeedButton1", QStringLiteral("Да"), {64, 88, 49, 17});
    SpeedButton2 = AddButton("SpeedButton2", QStringLiteral("Нет"), {128, 88, 49, 17});
    connect(SpeedButton1, &FlatButton::clicked, this, Guarded(this, &TForm4::SpeedButton1Click));
    connect(SpeedButton2, &FlatButton::clicked, this, Guarded(this, &TForm4::SpeedButton2Click));
}

// "Да": whatever is selected now goes, and the list is saved even when nothing was selected.
void TForm4::SpeedButton1Click() {
    // An exception from the deletion or the save skips the lines below, so the dialog is then not
    // hidden here.
    Form1->DeleteSelected();
    Form1->SaveList();
    Form1->LButton->hide();
    HideOverList();
}

// "Нет".
void TForm4::SpeedButton2Click() {
    HideOverList();
    // Selecting comes after hiding, since a reload on return to the main window leaves nothing
    // selected.
    Form1->SelectIndex(Form1->RestoreIndex);
}

}  // namespace trevalo::ui
