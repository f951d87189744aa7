// A one-line text field holding Windows-1251 text: it refuses characters the code page cannot
// hold and line breaks, and its length limit applies to typing only, so a longer text can still
// be set.
#pragma once

#include <QLineEdit>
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

private:
    void FollowLength();

    int typedLimit_;
};

}  // namespace trevalo::ui
