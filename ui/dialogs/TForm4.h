// The confirmation asked before the selected link is deleted.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class TForm4 final : public DialogWindow {
    Q_OBJECT
public:
    TForm4();

    Picture* Image1;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;

    void SpeedButton1Click();
    void SpeedButton2Click();
};

extern TForm4* Form4;

}  // namespace trevalo::ui
