// Enter made to press a button as Space does: down on the press, clicked on the release.
#include "Button.h"

#include <QKeyEvent>

#include "Keys.h"

namespace trevalo::ui {

Button::Button(QWidget* parent) : QAbstractButton(parent) {
    // Reached by Tab only: a click never takes the focus from the list or the fields.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Button::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event->key())) {
        if (!event->isAutoRepeat()) {
            enterDown_ = true;
            setDown(true);
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Button::keyReleaseEvent(QKeyEvent* event) {
    if (IsEnter(event->key())) {
        event->accept();
        if (event->isAutoRepeat() || !enterDown_) return;
        enterDown_ = false;
        setDown(false);
        click();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

// A key held while the focus leaves is no press: the button comes up and nothing acts.
void Button::focusOutEvent(QFocusEvent* event) {
    if (enterDown_) {
        enterDown_ = false;
        setDown(false);
    }
    QAbstractButton::focusOutEvent(event);
}

}  // namespace trevalo::ui
