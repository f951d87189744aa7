// The editor's fields, its add or update button, Enter in a field, and the "http://www." filled in
// when an address starts with H.
#include "LinkEditor.h"

#include <QKeyEvent>
#include <QLabel>

#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Handlers.h"
#include "ui/common/Keys.h"
#include "ui/common/Picture.h"
#include "ui/common/Placement.h"

namespace trevalo::ui {
namespace {

const QString Fill = QStringLiteral("ttp://www.");
const QString FilledByH = QStringLiteral("http://www.");
// A whole address typed after the fill ("https://…", "http://…") reaches this first.
const QString TypedSchemeAfterFill = QStringLiteral("http://www.ttp");

}  // namespace

LinkEditor::LinkEditor() : DialogWindow(QSize(291, 183), QPoint(483, 299)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Ссылка"));

    skin_ = AddSkin(QStringLiteral(":/skins/link-editor.svg"), QSize(299, 188), true);
    actionButton_ = AddButton("SpeedButton1", QString(), {104, 157, 105, 17});
    SetMode(Mode::Add);
    closeButton_ = AddButton("SpeedButton2", QString(), {272, 8, 18, 18});
    closeButton_->SetGlyph(QStringLiteral(":/skins/close-editor.svg"), QSize(18, 18));
    closeButton_->setToolTip(tr("Закрыть"));
    closeButton_->setAccessibleName(tr("Закрыть"));

    nameLabel_ = Place<QLabel>(this, "Label1", {125, 48, 63, 13}, tr("Имя ссылки"));
    addressLabel_ = Place<QLabel>(this, "Label2", {120, 96, 72, 13}, tr("Адрес ссылки"));
    // Labels fit their captions, whatever the stand-in font's width.
    nameLabel_->adjustSize();
    addressLabel_->adjustSize();

    QPalette white = palette();
    PaintAllGroups(white, QPalette::Base, Qt::white);
    nameField_ = Place<Cp1251LineEdit>(this, "name", {40, 68, 225, 21}, 30);
    nameField_->setPalette(white);
    addressField_ = Place<Cp1251LineEdit>(this, "url", {40, 120, 225, 21}, -1);
    addressField_->setPalette(white);
    setTabOrder(nameField_, addressField_);
    setTabOrder(addressField_, actionButton_);
    setTabOrder(actionButton_, closeButton_);
    // The labels name their fields for screen readers.
    nameLabel_->setBuddy(nameField_);
    addressLabel_->setBuddy(addressField_);

    new WindowDrag(*this, *skin_, "Timer1");

    ConnectHandler(actionButton_, &FlatButton::clicked, this, &LinkEditor::Submit);
    ForwardSignal(closeButton_, &FlatButton::clicked, this, &LinkEditor::CloseClicked);
    ConnectHandler(addressField_, &QLineEdit::textEdited, this, &LinkEditor::OnAddressEdited);
    nameField_->installEventFilter(this);
    addressField_->installEventFilter(this);
}

void LinkEditor::Open(Mode mode, std::string_view name, std::string_view target) {
    DialogWindow::Open();
    nameField_->SetBytes(name);
    addressField_->SetBytes(target);
    SetMode(mode);
}

void LinkEditor::OpenToAdd(const QString& name, const QString& address) {
    Open(Mode::Add);
    // insert(), unlike setText(), goes through the fields' checks and the typing limit.
    nameField_->insert(name);
    addressField_->insert(address);
}

LinkEditor::Mode LinkEditor::CurrentMode() const {
    return mode_;
}

void LinkEditor::SetMode(Mode mode) {
    mode_ = mode;
    actionButton_->setText(mode == Mode::Update ? tr("Обновить ссылку") : tr("Добавить ссылку"));
}

void LinkEditor::ClearFields() {
    nameField_->clear();
    addressField_->clear();
}

// Enter released in either field submits; H pressed in the address field may start it.
bool LinkEditor::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((watched == nameField_ || watched == addressField_) &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress)
            return watched == addressField_ && OnAddressKeyPressed(key->key(), key->text());
        if (!key->isAutoRepeat() && IsEnter(key->key())) RunHandler([this] { Submit(); });
    }
    return DialogWindow::eventFilter(watched, event);
}

void LinkEditor::Dismiss() {
    emit CloseClicked();
}

QWidget* LinkEditor::FirstFocus() const {
    return nameField_;
}

// H in the empty address field starts it with "http://www." (whatever the modifiers): the typed
// character goes in front of "ttp://www." and the caret to the end, ready for the rest.
bool LinkEditor::OnAddressKeyPressed(int key, const QString& text) {
    if (key != Qt::Key_H || !addressField_->text().isEmpty()) return false;
    addressField_->setText(Fill);
    addressField_->setCursorPosition(0);
    if (text.size() == 1 && text[0].isPrint()) addressField_->insert(text);
    addressField_->end(false);
    justFilled_ = addressField_->text() == FilledByH;
    return true;
}

// Typed on from the fill, "ttp" means the user is typing the scheme in full: the field goes back
// to "http" for the rest of it. Anything else typed ends that chance.
void LinkEditor::OnAddressEdited(const QString& text) {
    if (!justFilled_) return;
    if (text == TypedSchemeAfterFill) {
        justFilled_ = false;
        addressField_->setText(QStringLiteral("http"));
        addressField_->end(false);
        return;
    }
    justFilled_ = text.startsWith(FilledByH) && TypedSchemeAfterFill.startsWith(text);
}

// Only a link with both a name and an address is ever reported, also when updating.
void LinkEditor::Submit() {
    const bool nameEmpty = nameField_->text().isEmpty();
    const bool addressEmpty = addressField_->text().isEmpty();
    if (nameEmpty && addressEmpty) {
        emit FieldsEmpty();
        return;
    }
    if (nameEmpty || addressEmpty) return;
    emit Submitted(nameField_->Bytes(), addressField_->Bytes());
}

}  // namespace trevalo::ui
