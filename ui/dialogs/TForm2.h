// The link editor: a name and an address, added as a new link or replacing the one being edited.
#pragma once

#include <QString>

#include "DialogWindow.h"

class QLabel;
class QTimer;

namespace trevalo::ui {

class AnsiLineEdit;
class FlatButton;
class Picture;

class TForm2 final : public DialogWindow {
    Q_OBJECT
public:
    TForm2();

    Picture* Image1;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
    QLabel* Label1;
    QLabel* Label2;
    AnsiLineEdit* name;
    AnsiLineEdit* url;
    QTimer* Timer1;
    int DragOffsetX = 0;
    int DragOffsetY = 0;

    // The action button's caption is the editor's mode.
    static QString AddCaption() { return QStringLiteral("Добавить ссылку"); }
    static QString UpdateCaption() { return QStringLiteral("Обновить ссылку"); }

    void Image1MouseDown();
    void Timer1Timer();
    void Image1MouseUp();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void nameKeyUp(int key);
    void urlKeyUp(int key);
    // True when the key was handled here and the field must not see it.
    bool urlKeyDown(int key, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Submit();
};

extern TForm2* Form2;

}  // namespace trevalo::ui
