// The notice shown when the search text matches no link.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class NotFoundNotice final : public DialogWindow {
    Q_OBJECT
public:
    NotFoundNotice();

signals:
    void Acknowledged();

protected:
    void Dismiss() override;
    QWidget* FirstFocus() const override;

private:
    FlatButton* okButton_;
};

}  // namespace trevalo::ui
