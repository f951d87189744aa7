// The notice shown when the search text matches no link.
#pragma once

#include "DialogWindow.h"

namespace trevalo::test {
class NotFoundNoticeDriver;
}

namespace trevalo::ui {

class NotFoundNotice final : public DialogWindow {
    Q_OBJECT
public:
    NotFoundNotice();

signals:
    void Acknowledged();

private:
    FlatButton* okButton_;

    friend class test::NotFoundNoticeDriver;
};

}  // namespace trevalo::ui
