// The notice shown when the search text matches no link.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class TForm5 final : public DialogWindow {
    Q_OBJECT
public:
    TForm5();

    Picture* Image1;
    FlatButton* SpeedButton1;

    void SpeedButton1Click();
};

extern TForm5* Form5;

}  // namespace trevalo::ui
