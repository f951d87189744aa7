// The link editor: a name and an address, either for a new link or replacing the one being
// edited. It is dragged by its skin; Enter in a field acts like its action button.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "DialogWindow.h"

class QLabel;

namespace trevalo::ui {

class Cp1251LineEdit;
class FlatButton;
class Picture;

class LinkEditor final : public DialogWindow {
    Q_OBJECT
public:
    // Shown by the action button's caption; stays until the next opener sets a mode.
    enum class Mode { Add, Update };

    LinkEditor();

    // Shows the editor in `mode` with its fields set to `name` and `target` (Windows-1251).
    void Open(Mode mode, std::string_view name = {}, std::string_view target = {});
    // Shows the editor in add mode with `name` and `address` entered as if pasted: what the list
    // cannot hold is left out and the field's tool tip says so; the name stops at its limit.
    void OpenToAdd(const QString& name, const QString& address);
    Mode CurrentMode() const;
    void ClearFields();

signals:
    // The action button or Enter released in a field, with both fields filled (Windows-1251).
    void Submitted(const std::string& name, const std::string& target);
    // The same with both fields empty; with one of them empty nothing is reported.
    void FieldsEmpty();
    // The close button.
    void CloseClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and the window manager's close act as the close button.
    void Dismiss() override;
    // The name field, whichever field had the focus when the editor last closed.
    QWidget* FirstFocus() const override;

private:
    void SetMode(Mode mode);
    // True when the key was handled here and the field must not see it.
    bool OnAddressKeyPressed(int key, const QString& text);
    void OnAddressEdited(const QString& text);
    void Submit();

    Picture* skin_;
    FlatButton* actionButton_;
    FlatButton* closeButton_;
    QLabel* nameLabel_;
    QLabel* addressLabel_;
    Cp1251LineEdit* nameField_;
    Cp1251LineEdit* addressField_;
    Mode mode_ = Mode::Add;
    // The address field holds the fill, possibly followed by the start of "ttp".
    bool justFilled_ = false;
};

}  // namespace trevalo::ui
