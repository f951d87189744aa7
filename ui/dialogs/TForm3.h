// The notice shown when the editor is submitted with both fields empty.
#pragma once

#include "DialogWindow.h"

namespace trevalo::ui {

class TForm3 final : public DialogWindow {
    Q_OBJECT
public:
    TForm3();

    Picture* Image1;
    FlatButton* SpeedButton1;

    void SpeedButton1Click();
};

extern TForm3* Form3;

}  // namespace trevalo::ui
