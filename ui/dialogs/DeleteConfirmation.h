// The confirmation asked before the selected link is deleted.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class DeleteConfirmation final : public DialogWindow {
    Q_OBJECT
public:
    DeleteConfirmation();

signals:
    // "Да".
    void Confirmed();
    // "Нет".
    void Refused();

protected:
    void Dismiss() override;
    QWidget* FirstFocus() const override;

private:
    FlatButton* yesButton_;
    FlatButton* noButton_;
};

}  // namespace trevalo::ui
