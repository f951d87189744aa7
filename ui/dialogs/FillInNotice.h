// The notice shown when the editor is submitted with both fields empty.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class FillInNotice final : public DialogWindow {
    Q_OBJECT
public:
    FillInNotice();

signals:
    void Acknowledged();

protected:
    void Dismiss() override;
    QWidget* FirstFocus() const override;

private:
    FlatButton* okButton_;
};

}  // namespace trevalo::ui
