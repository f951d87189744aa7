// A one-line text field holding Windows-1251 text: it refuses characters the code page cannot
// hold, line breaks and zero characters (saying so in a tool tip when they were typed or pasted),
// and its length limit applies to typing only, so a longer text can still be set.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>
#include <string_view>

namespace trevalo::ui {

class AnsiLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    // `typedLimit` < 0: no limit.
    AnsiLineEdit(int typedLimit, QWidget* parent);

    // The text as Windows-1251 bytes, and setting it from such bytes.
    std::string Bytes() const;
    void SetBytes(std::string_view bytes);

    int TypedLimit() const { return typedLimit_; }

    // The tool tip shown when typed or pasted characters were refused.
    static inline const QString RefusedHint =
        QStringLiteral("Эти символы нельзя сохранить в списке ссылок");

private:
    void FollowLength();
    void OnRefused();

    int typedLimit_;
    // Text from the list file is being set, not typed.
    bool settingBytes_ = false;
};

}  // namespace trevalo::ui
