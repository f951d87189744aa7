// The program's buttons: reached by Tab only, and pressed by Enter as by Space.
#pragma once

#include <QAbstractButton>

namespace trevalo::ui {

class Button : public QAbstractButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Enter went down on the button, so its release clicks.
    bool enterDown_ = false;
};

}  // namespace trevalo::ui
