// The link editor.
#include "TForm2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "store/Entry.h"

#include "ui/common/AnsiLineEdit.h"
#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/TForm3.h"
#include "ui/main/TForm1.h"

namespace trevalo::ui {

// Takes a link's name and address and puts them into Form1's list, as a new entry or in place of
// the one at EditIndex. The action button and Enter released in either field lead to Submit, which
// checks the fields, builds the entry, hides the editor and has Form1 change and save its list.
// The event filter on both fields also starts the address on H. The order around HideOverList
// matters, because hiding makes the list reload from its file.
TForm2* Form2 = nullptr;

namespace {
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

TForm2::TForm2() : DialogWindow(QSize(291, 183), QPoint(483, 299)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Trevalo"));

    // The skin must take the mouse here, unlike in the notices: its press and release signals
    // start and end the window drag.
    Image1 = AddSkin(QStringLiteral(":/skins/link-editor.svg"), QSize(299, 188), true);
    SpeedButton1 = AddButton("SpeedButton1", AddCaption(), {104, 157, 105, 17});
    SpeedButton2 = AddButton("SpeedButton2", QString(), {272, 8, 18, 18});
    SpeedButton2->SetGlyph(QStringLiteral(":/skins/close-editor.svg"), QSize(18, 18));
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
    // Set in all three groups, so the fields stay white while the window is inactive too.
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
    // Not started here: the timer is handed to BeginDrag and EndDrag, and each tick has the window
    // follow the cursor.
    Timer1->setInterval(1);
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(Image1, &Picture::MouseDown, this, Guarded(this, &TForm2::Image1MouseDown));
    connect(Image1, &Picture::MouseUp, this, Guarded(this, &TForm2::Image1MouseUp));
    connect(Timer1, &QTimer::timeout, this, Guarded(this, &TForm2::Timer1Timer));
    connect(SpeedButton1, &FlatButton::clicked, this, Guarded(this, &TForm2::SpeedButton1Click));
    connect(SpeedButton2, &FlatButton::clicked, this, Guarded(this, &TForm2::SpeedButton2Click));
    name->installEventFilter(this);
    url->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((watched == name || watched == url) &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // True means urlKeyDown has already put the H into the field, which must not insert it
        // again; other presses go on to the field.
        if (type == QEvent::KeyPress) return watched == url && urlKeyDown(key->key(), key->text());
        // A held Enter can send auto-repeat releases; skipping them leaves one submit, at the real
        // release.
        if (!key->isAutoRepeat()) {
            RunHandler([&] {
                if (watched == name)
                    nameKeyUp(key->key());
                else
                    urlKeyUp(key->key());
            });
        }
    }
    return DialogWindow::eventFilter(watched, event);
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

void TForm2::SpeedButton1Click() {
    Submit();
}

void TForm2::nameKeyUp(int key) {
    if (IsEnter(key)) Submit();
}

void TForm2::urlKeyUp(int key) {
    if (IsEnter(key)) Submit();
}

// H in the empty address field starts it with "http://www." (whatever the modifiers): the typed
// character goes in front of "ttp://www." and the caret to the end, ready for the rest.
bool TForm2::urlKeyDown(int key, const QString& text) {
    if (key != Qt::Key_H || !url->text().isEmpty()) return false;
    url->setText(QStringLiteral("ttp://www."));
    url->setCursorPosition(0);
    if (text.size() == 1 && text[0].isPrint()) url->insert(text);
    url->end(false);
    return true;
}

// Only a link with both a name and an address is ever stored, also when updating.
void TForm2::Submit() {
    const bool nameEmpty = name->text().isEmpty();
    const bool urlEmpty = url->text().isEmpty();
    if (nameEmpty && urlEmpty) {
        // The editor stays open with its fields as they are, as it does on the silent return below
        // when just one is empty.
        WindowStack::Instance().Show(Form3);
        return;
    }
    if (nameEmpty || urlEmpty) return;

    std::string entry = store::MakeEntry(name->Bytes(), url->Bytes());
    // The button's caption doubles as the mode, so changing it changes what Submit does.
    const bool update = SpeedButton1->text() == UpdateCaption();
    // An index no longer in the list (the entry went meanwhile) updates nothing.
    if (update && Form1->ReplaceEntry(Form1->EditIndex, entry)) Form1->SaveList();
    HideOverList();
    if (!update) {
        // After the reload that the hide caused: the file's content plus the new entry.
        Form1->AppendEntry(entry);
        Form1->SaveList();
    }
    name->clear();
    url->clear();
}

void TForm2::SpeedButton2Click() {
    HideOverList();
    // Comes after the hide, so the index is applied to the list as it stands then.
    if (Form1) Form1->SelectIndex(Form1->RestoreIndex);
    name->clear();
    url->clear();
}

}  // namespace trevalo::ui
