// The notices: a skin with the caption "Information", a message and an "Ok" button. The two the
// program shows differ only in their skin, place and message.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class Notice final : public DialogWindow {
    Q_OBJECT
public:
    enum class Kind {
        FillIn,    // the editor was submitted with both fields empty
        NotFound,  // the search text matches no link
    };

    explicit Notice(Kind kind);

signals:
    // "Ok", by its button or by closing the notice.
    void Acknowledged();

protected:
    void Dismiss() override;
    QWidget* FirstFocus() const override;

private:
    FlatButton* okButton_;
};

}  // namespace trevalo::ui
