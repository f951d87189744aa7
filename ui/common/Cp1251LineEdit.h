// A one-line text field holding Windows-1251 text: it refuses characters the code page cannot
// hold, line breaks and zero characters (saying so in a tool tip when they were typed or pasted),
// and its length limit applies to typing only, so a longer text can still be set. A text set
// that is too long to lay out on every repaint is kept whole but shown shortened and read-only.
#pragma once

#include <QLineEdit>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace trevalo::ui {

class Cp1251LineEdit final : public QLineEdit {
    Q_OBJECT
public:
    // `typedLimit` < 0: no limit.
    Cp1251LineEdit(int typedLimit, QWidget* parent);

    // The text as Windows-1251 bytes, and setting it from such bytes. Bytes longer than
    // LongestShown are shown as their start, "…" and their end, read-only, and Bytes() gives
    // them back unchanged until the text is set or cleared again.
    std::string Bytes() const;
    void SetBytes(std::string_view bytes);
    bool ShowsShortened() const { return shortened_; }

    // Every repaint, the caret's blink included, lays out the whole line, at a cost that grows
    // with its length; longer texts are shown shortened (bench/README.md has the figures).
    static constexpr std::size_t LongestShown = 32768;
    // Characters shown from each end of a longer text.
    static constexpr std::size_t ShownEnd = 100;

    int TypedLimit() const { return typedLimit_; }

    // The tool tip shown when typed or pasted characters were refused.
    static QString RefusedHint();

    // The tool tip of a shortened text of `length` characters.
    static QString ShortenedHint(std::size_t length);

private:
    void FollowLength();
    void OnRefused();
    void ShowShortened(std::string_view bytes);
    void DropShortened();

    int typedLimit_;
    // Text from the list file is being set, not typed.
    bool settingBytes_ = false;
    // The whole of a text shown shortened, and the tool tip it replaced.
    bool shortened_ = false;
    std::string heldBytes_;
    QString ownToolTip_;
};

}  // namespace trevalo::ui
