// The link editor.
#include "TForm2.h"

#include <QLabel>
#include <QTimer>

#include "ui/common/AnsiLineEdit.h"
#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/main/TForm1.h"

namespace trevalo::ui {

TForm2* Form2 = nullptr;

TForm2::TForm2() : DialogWindow(QSize(291, 183), QPoint(483, 299)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Trevalo"));

    Image1 = AddSkin(QStringLiteral(":/skins/form2.svg"), QSize(299, 188), true);
    SpeedButton1 = AddButton("SpeedButton1", AddCaption(), {104, 157, 105, 17});
    SpeedButton2 = AddButton("SpeedButton2", QString(), {272, 8, 18, 18});
    SpeedButton2->SetGlyph(QStringLiteral(":/skins/close.svg"), QSize(18, 18));
    SpeedButton2->setToolTip(QStringLiteral("Close"));

    Label1 = new QLabel(QStringLiteral("Имя ссылки"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(125, 48, 63, 13);
    Label2 = new QLabel(QStringLiteral("Адрес ссылки"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(120, 96, 72, 13);
    // Labels fit their captions, whatever the stand-in font's width.
    Label1->adjustSize();
    Label2->adjustSize();

    QPalette white = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        white.setColor(group, QPalette::Base, Qt::white);
    name = new AnsiLineEdit(30, this);
    name->setObjectName(QStringLiteral("name"));
    name->setGeometry(40, 68, 225, 21);
    name->setPalette(white);
    url = new AnsiLineEdit(-1, this);
    url->setObjectName(QStringLiteral("url"));
    url->setGeometry(40, 120, 225, 21);
    url->setPalette(white);
    setTabOrder(name, url);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(Image1, &Picture::MouseDown, this, &TForm2::Image1MouseDown);
    connect(Image1, &Picture::MouseUp, this, &TForm2::Image1MouseUp);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(SpeedButton2, &FlatButton::clicked, this, &TForm2::SpeedButton2Click);
}

void TForm2::Image1MouseDown() {
    BeginDrag(*this, DragOffsetX, DragOffsetY, *Timer1);
}

void TForm2::Timer1Timer() {
    FollowCursor(*this, DragOffsetX, DragOffsetY);
}

void TForm2::Image1MouseUp() {
    EndDrag(*Timer1);
}

void TForm2::SpeedButton2Click() {
    HideOverList();
    if (Form1) Form1->SelectIndex(Form1->RestoreIndex);
    name->clear();
    url->clear();
}

}  // namespace trevalo::ui
